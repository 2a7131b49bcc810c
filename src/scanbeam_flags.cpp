// Side flags and winding flags: the per-record work of the passes SET_GROUP_FLAGS and SET_WINDING.
#include "scanbeam.h"

#include "engine.h"
#include "link.h"
#include "node.h"

namespace
{
// Crossing a link of the group downward: the winding number moves by the link's winding flag, or
// the parity flips under the even-odd rule.
void StepCount(int& count, const VostaLink* link)
{
    if (g_ActiveEngine->UseWindingSetting())
        count += link->GetWinding() ? 1 : -1;
    else
        count = count == 0 ? 1 : 0;
}
}  // namespace

// The upper side of the new link gets the counts of the region above, the lower side the counts
// after crossing it; a link joining the same two nodes as the one above is folded into that one.
bool BeamRecord::Calc_Set_Left_Right(BeamRecord* above)
{
    VostaLink* link = GetLink();
    bool result = false;
    _countA = above != nullptr ? above->_countA : 0;
    _countB = above != nullptr ? above->_countB : 0;
    const bool groupA = link->GetGroup() == 0;

    if (Direction() == GO_LEFT)
    {
        if (groupA)
        {
            link->SetRightA(_countA > 0);
            StepCount(_countA, link);
            link->SetLeftA(_countA > 0);
            link->SetLeftB(_countB > 0);
            link->SetRightB(_countB > 0);
        }
        else
        {
            link->SetRightA(_countA > 0);
            link->SetLeftA(_countA > 0);
            link->SetRightB(_countB > 0);
            StepCount(_countB, link);
            link->SetLeftB(_countB > 0);
        }
    }
    else if (Direction() == GO_RIGHT)
    {
        if (groupA)
        {
            link->SetLeftA(_countA > 0);
            StepCount(_countA, link);
            link->SetRightA(_countA > 0);
            link->SetLeftB(_countB > 0);
            link->SetRightB(_countB > 0);
        }
        else
        {
            link->SetRightA(_countA > 0);
            link->SetLeftA(_countA > 0);
            link->SetLeftB(_countB > 0);
            StepCount(_countB, link);
            link->SetRightB(_countB > 0);
        }
    }
    else
    {
        EngineFatal("Undefined Direction of link", "function IScanBeam::Calc_Set_Left_Right()");
    }

    if (above != nullptr && SameNodes(above))
    {
        result = true;
        link->SetMarkOn();
        above->_countA = _countA;
        above->_countB = _countB;
        const bool lowA = Direction() == GO_LEFT ? link->GetLeftA() : link->GetRightA();
        const bool lowB = Direction() == GO_LEFT ? link->GetLeftB() : link->GetRightB();
        VostaLink* other = above->GetLink();
        if (above->Direction() == GO_LEFT)
        {
            other->SetLeftA(lowA);
            other->SetLeftB(lowB);
        }
        else
        {
            other->SetRightA(lowA);
            other->SetRightB(lowB);
        }
    }
    return result;
}

namespace
{
// The winding flags of one graph's links, evaluated from the top of the beam down: each nest
// starts at the topmost link met while the count is 0.
class WindingNest
{
public:
    explicit WindingNest(int graphid) : _graphid(graphid) {}

    void Visit(BeamRecord* rec)
    {
        VostaLink* link = rec->GetLink();
        if (link->GetGraphNum() != _graphid)
            return;
        if (_count == 0)
        {
            _reference = rec->Direction();
            link->SetWinding(1);
            _count = 1;
        }
        else if (rec->Direction() == _reference)
        {
            ++_count;
            link->SetWinding(1);
        }
        else
        {
            --_count;
            link->SetWinding(0);
        }
    }

private:
    int _graphid;
    int _count = 0;
    int _reference = GO_LEFT;
};

// A link whose ends lie on one point has no line; it can get no record and bounds no area.
bool IsPoint(const VostaLink* link)
{
    return link->GetBeginNode() == link->GetEndNode() ||
           (link->GetBeginNode()->XCoord() == link->GetEndNode()->XCoord() &&
            link->GetBeginNode()->YCoord() == link->GetEndNode()->YCoord());
}
}  // namespace

// Re-evaluates, from the top down to the record at _BI, the winding flags of the links of one
// graph.
void ScanBeam::SetWindingFlags(int graphid)
{
    WindingNest nest(graphid);
    BeamRecord* current = _BI.hitroot() ? nullptr : _BI.item();
    DL_Iter<BeamRecord> it(this);
    for (it.tohead(); !it.hitroot(); it++)
    {
        nest.Visit(it.item());
        if (it.item() == current)
            break;
    }
}

// ---- The side-flag pass ----------------------------------------------------------------------

// Takes in the links of node, steepest first; each record gets its flags from the one above it,
// and a record whose link folds into the one above is not kept.
bool SideFlagBeam::TakeIn(Node* node, DL_Iter<VostaLink>*)
{
    for (VostaLink* link = node->SteepestLink(false); link != nullptr;
         link = node->SteepestLink(false))
    {
        if (!IsPoint(link))
        {
            BeamRecord* rec = NewRecord(link, node, true);
            const BeamSequence::Pos place = PlaceOf(rec, node);
            if (rec->Calc_Set_Left_Right(_beam.Above(place)))
                delete rec;
            else
                Insert(place, rec);
        }
        link->SetBinOn();
    }
    return false;
}

bool SideFlagBeam::MoveTo(Node* node, DL_Iter<VostaLink>*)
{
    LetGo(node, [](BeamRecord*, BeamRecord*) {});
    return false;
}

// ---- The winding pass ------------------------------------------------------------------------

// Takes in the links of node, steepest first; each record re-evaluates its graph's winding flags
// from the top of the beam down to itself.
bool WindingBeam::TakeIn(Node* node, DL_Iter<VostaLink>*)
{
    for (VostaLink* link = node->SteepestLink(false); link != nullptr;
         link = node->SteepestLink(false))
    {
        if (!IsPoint(link))
        {
            BeamRecord* rec = NewRecord(link, node, true);
            Insert(PlaceOf(rec, node), rec);
            WindingNest nest(link->GetGraphNum());
            for (BeamSequence::Pos p = _beam.Head(); !_beam.AtEnd(p); p = _beam.Next(p))
            {
                nest.Visit(_beam.At(p));
                if (_beam.At(p) == rec)
                    break;
            }
        }
        link->SetBinOn();
    }
    return false;
}

bool WindingBeam::MoveTo(Node* node, DL_Iter<VostaLink>*)
{
    LetGo(node, [](BeamRecord*, BeamRecord*) {});
    return false;
}
