// The ordered beam of the sweeps over a planar graph: the chunked record sequence and the steps
// that the side-flag, winding and hole-linking passes share (placing a record, letting go of the
// records that end at a node).
#include <algorithm>
#include <cstdint>
#include <functional>

#include "link.h"
#include "node.h"
#include "scanbeam.h"

namespace
{
// A chunk is split in two when it grows beyond this many records.
const std::size_t kMaxChunk = 256;
}  // namespace

// ---- BeamSequence ----------------------------------------------------------------------------

BeamSequence::~BeamSequence()
{
    // The sequence owns its records: whatever is still in a chunk here is deleted, so a record
    // taken out by Erase or TakeAll becomes the caller's to delete.
    for (std::vector<BeamRecord*>& chunk : _chunks)
    {
        for (BeamRecord* rec : chunk)
            delete rec;
    }
}

BeamSequence::Pos BeamSequence::Next(Pos p) const
{
    // Stepping past the last record of a chunk lands on index 0 of the next one; after the last
    // chunk that is {_chunks.size(), 0}, the end position. p itself must not be the end.
    if (++p.index == _chunks[p.chunk].size())
    {
        ++p.chunk;
        p.index = 0;
    }
    return p;
}

BeamRecord* BeamSequence::Above(Pos p) const
{
    if (p.index > 0)
        return _chunks[p.chunk][p.index - 1];
    if (p.chunk == 0)
        return nullptr;
    // Safe to read without a check because no chunk is ever left empty; for the end position this
    // gives the last record.
    return _chunks[p.chunk - 1].back();
}

BeamSequence::Pos BeamSequence::Insert(Pos p, BeamRecord* rec)
{
    ++_size;
    if (p.chunk == _chunks.size())
    {
        // At the end: onto the last chunk while it has room.
        if (_chunks.empty() || _chunks.back().size() >= kMaxChunk)
            _chunks.emplace_back();
        p.chunk = _chunks.size() - 1;
        p.index = _chunks[p.chunk].size();
    }
    std::vector<BeamRecord*>& chunk = _chunks[p.chunk];
    chunk.insert(chunk.begin() + static_cast<std::ptrdiff_t>(p.index), rec);
    if (chunk.size() > kMaxChunk)
    {
        // With 257 records, half is 128: the lower chunk keeps 128 and the new one gets 129. A
        // record just inserted at index 200 is then found in the next chunk at index 72.
        const std::size_t half = chunk.size() / 2;
        std::vector<BeamRecord*> upper(chunk.begin() + static_cast<std::ptrdiff_t>(half),
                                       chunk.end());
        // Shortened before the insertion into _chunks, which may move the chunks and leave this
        // reference dangling.
        chunk.resize(half);
        _chunks.insert(_chunks.begin() + static_cast<std::ptrdiff_t>(p.chunk) + 1,
                       std::move(upper));
        if (p.index >= half)
        {
            ++p.chunk;
            p.index -= half;
        }
    }
    return p;
}

// Takes the pointer out without deleting the record and returns the position of the record that
// followed it, or the end position.
BeamSequence::Pos BeamSequence::Erase(Pos p)
{
    --_size;
    std::vector<BeamRecord*>& chunk = _chunks[p.chunk];
    chunk.erase(chunk.begin() + static_cast<std::ptrdiff_t>(p.index));
    if (chunk.empty())
    {
        // An empty chunk would break Above and Next, so it goes; the following chunk slides into
        // its index, which is why p.chunk stays the same.
        _chunks.erase(_chunks.begin() + static_cast<std::ptrdiff_t>(p.chunk));
        return Pos{p.chunk, 0};
    }
    if (p.index == chunk.size())
        return Pos{p.chunk + 1, 0};
    return p;
}

std::vector<BeamRecord*> BeamSequence::TakeAll()
{
    std::vector<BeamRecord*> all;
    all.reserve(_size);
    for (const std::vector<BeamRecord*>& chunk : _chunks)
        all.insert(all.end(), chunk.begin(), chunk.end());
    _chunks.clear();
    _size = 0;
    return all;
}

// Replaces the contents without deleting old records, so the sequence must have been emptied
// first. Chunks are filled only halfway to leave room for insertions: 300 records give chunks of
// 128, 128 and 44.
void BeamSequence::Assign(const std::vector<BeamRecord*>& records)
{
    _chunks.clear();
    for (std::size_t i = 0; i < records.size(); i += kMaxChunk / 2)
    {
        const std::size_t end = std::min(records.size(), i + kMaxChunk / 2);
        _chunks.emplace_back(records.begin() + static_cast<std::ptrdiff_t>(i),
                             records.begin() + static_cast<std::ptrdiff_t>(end));
    }
    _size = records.size();
}

// ---- PlanarBeam ------------------------------------------------------------------------------

PlanarBeam::PlanarBeam(bool byPlace) : _byPlace(byPlace) {}

PlanarBeam::~PlanarBeam()
{
    // Taking the records out first gets them deleted before the pool is drained; the destructor of
    // _beam, which runs after this body, then finds nothing left.
    for (BeamRecord* rec : _beam.TakeAll())
        delete rec;
    RecordPool::Drain();
}

std::size_t PlanarBeam::EndKeyHash::operator()(const EndKey& k) const
{
    const std::uint64_t h = static_cast<std::uint64_t>(k.a) * 0x9E3779B97F4A7C15ull ^
                            (static_cast<std::uint64_t>(k.b) + 0x632BE59BD9B4E019ull);
    // A product carries only upward, so its low bits depend on the low bits of k.a alone; the
    // shift folds high bits into them.
    return static_cast<std::size_t>(h ^ (h >> 29));
}

BeamRecord* PlanarBeam::NewRecord(VostaLink* link, Node* node, bool fixEnds)
{
    BeamRecord* rec = new BeamRecord(link);
    if (fixEnds)
        rec->FixEnds();
    rec->_ysp = node->YCoord();
    // Must precede Insert, which reads the direction to find the end under which the record is
    // counted.
    rec->CalcDirection();
    return rec;
}

// A record's right end, or its lower end when it is vertical: the end toward which a GO_RIGHT link
// points (to growing x, or straight down).
PlanarBeam::EndKey PlanarBeam::KeyOfEnd(const BeamRecord* rec) const
{
    const Node* end = rec->Direction() == GO_RIGHT ? rec->EndNode() : rec->BeginNode();
    return KeyOfNode(end);
}

PlanarBeam::EndKey PlanarBeam::KeyOfNode(const Node* node) const
{
    // By place, separate nodes with equal coordinates share one key; otherwise the node's address
    // is the key and copies stay distinct.
    if (_byPlace)
        return EndKey{node->XCoord(), node->YCoord()};
    return EndKey{static_cast<Coord>(reinterpret_cast<std::uintptr_t>(node)), 0};
}

bool PlanarBeam::EndsAt(const BeamRecord* rec, const Node* node) const
{
    if (_byPlace)
    {
        const EndKey key = KeyOfEnd(rec);
        return key.a == node->XCoord() && key.b == node->YCoord();
    }
    return rec->BeginNode() == node || rec->EndNode() == node;
}

int PlanarBeam::Pending(const Node* node) const
{
    auto found = _pending.find(KeyOfNode(node));
    return found == _pending.end() ? 0 : found->second;
}

BeamSequence::Pos PlanarBeam::PlaceOf(BeamRecord* rec, const Node* node) const
{
    return _beam.FirstBelow(
        [rec, node](BeamRecord* other)
        {
            const int side = SideOfPoint(other, node);
            // Among records through node, rec goes before the first one it compares greater than,
            // and after those that compare equal.
            return side < 0 || (side == 0 && CompareOrientedSlopes(rec, other) > 0);
        });
}

BeamSequence::Pos PlanarBeam::Insert(BeamSequence::Pos p, BeamRecord* rec)
{
    ++_pending[KeyOfEnd(rec)];
    return _beam.Insert(p, rec);
}

// key must be the one Insert counted the record under. A count that reaches zero is erased, so
// Pending reports 0 for it.
BeamSequence::Pos PlanarBeam::Remove(BeamSequence::Pos p, const EndKey& key)
{
    auto found = _pending.find(key);
    if (found != _pending.end() && --found->second <= 0)
        _pending.erase(found);
    delete _beam.At(p);
    return _beam.Erase(p);
}

void PlanarBeam::SortAt(Node* node)
{
    std::vector<BeamRecord*> all = _beam.TakeAll();
    for (BeamRecord* rec : all)
        rec->CalcYsp(node);
    // Records that tie keep their previous relative order. Positions obtained before the sort no
    // longer hold, while _pending stays valid because the same records go back.
    std::stable_sort(all.begin(), all.end(),
                     [](BeamRecord* a, BeamRecord* b) { return BeamOrderAfter(a, b) > 0; });
    _beam.Assign(all);
}
