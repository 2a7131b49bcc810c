// The sweep steps of the scan beam: taking in the links of a node, moving the beam to the next
// node and letting go of the links that end there, and the work of the two crossing passes.
#include "scanbeam.h"

#include <cassert>

#include "engine.h"
#include "link.h"
#include "node.h"

namespace
{
bool Touches(const BeamRecord* rec, const Node* node)
{
    return rec->BeginNode() == node || rec->EndNode() == node;
}

bool SamePlace(const Node* a, const Node* b)
{
    return a->XCoord() == b->XCoord() && a->YCoord() == b->YCoord();
}

// The hole linking runs on collected contours, where the extraction walk has left a copy of a node
// for every further passage over it: there a record is let go at the place of the node where it
// ends (its right end lies there), whichever copy it ends at. Records that start at another copy
// of the node have been taken in already and stay.
bool EndsAtPlace(const BeamRecord* rec, const Node* node)
{
    const Node* b = rec->GetBeginNode();
    const Node* e = rec->GetEndNode();
    return SamePlace(b->XCoord() > e->XCoord() ? b : e, node);
}

// At an x where the record's link ends, its point at that x is the end node itself: a node near
// it is a node beside a node, which the node merge handles. Registering it there would bend the
// link into a spur through the node (at exactly marge, where the strict merge leaves the two
// apart), and every later round of node passes would add another coincident piece.
bool PassesOver(const BeamRecord* rec, const Node* node)
{
    return rec->GetBeginNode()->XCoord() != node->XCoord() &&
           rec->GetEndNode()->XCoord() != node->XCoord();
}

// The record's _ysp is rounded, up by as much as one unit for some negative values, so the beam
// order only brings the candidates near: a node is put on a link when the link's exact y at the
// node's x lies less than marge + 1 from the node's y, the same bound on either side and in either
// sign. (Differences of safe coordinates and their products fit in 128 bits.)
bool WithinMargeInY(const BeamRecord* rec, const Node* node, Coord marge)
{
    const Node* b = rec->GetBeginNode();
    const Node* e = rec->GetEndNode();
    const WideCoord dx = static_cast<WideCoord>(e->XCoord()) - b->XCoord();
    const WideCoord dy = static_cast<WideCoord>(e->YCoord()) - b->YCoord();
    // (node.y - y(node.x)) * dx, with y(x) on the link's line.
    WideCoord off = (static_cast<WideCoord>(node->YCoord()) - b->YCoord()) * dx -
                    dy * (static_cast<WideCoord>(node->XCoord()) - b->XCoord());
    if (off < 0)
        off = -off;
    return off < (static_cast<WideCoord>(marge) + 1) * (dx < 0 ? -dx : dx);
}

bool IsVertical(const VostaLink* link)
{
    return link->GetBeginNode()->XCoord() == link->GetEndNode()->XCoord();
}

// A link whose ends lie on one point has no line; it can get no record and bounds no area.
bool IsPoint(const VostaLink* link)
{
    return link->GetBeginNode() == link->GetEndNode() ||
           (link->GetBeginNode()->XCoord() == link->GetEndNode()->XCoord() &&
            link->GetBeginNode()->YCoord() == link->GetEndNode()->YCoord());
}

// The links of one node are taken in steepest first, so each new record belongs below the ones
// before it. The copies of a node that the extraction walk leaves (see EndsAtPlace) are taken in
// one after the other, so a record of a later copy is put among the records that start at the same
// place by its slope, as if all were links of one node.
void PlaceAmongEqualStarts(DL_Iter<BeamRecord>& bi, BeamRecord* rec)
{
    while (!bi.hitroot() && bi.item()->_ysp == rec->_ysp && BeamOrderAfter(bi.item(), rec) > 0)
    {
        bi++;
    }
    for (;;)
    {
        bi--;
        if (bi.hitroot() || bi.item()->_ysp != rec->_ysp || BeamOrderAfter(rec, bi.item()) <= 0)
        {
            bi++;
            return;
        }
    }
}

// Tests _low against the beam through a record of link (one of _low's links) that lives only for
// the test, inserted at _BI, which must be where a record starting at _low belongs.
void FindNodeOnLinksAt(ScanBeam* beam, VostaLink* link)
{
    BeamRecord* rec = new BeamRecord(link);
    rec->FixEnds();
    rec->_ysp = beam->_low->YCoord();
    rec->CalcDirection();
    beam->_BI.insbefore(rec);
    beam->_BI--;
    beam->FindNodeOnLinks();
    delete rec;
    beam->_BI.remove();
}
}  // namespace

// Takes in every link of _low not yet taken, steepest first, and does the pass work on each.
bool ScanBeam::InsertNodeLinks(BeamPassType type, DL_Iter<VostaLink>* iter)
{
    _low = iter->item()->GetBeginNode();
    bool result = false;
    for (;;)
    {
        VostaLink* link = _low->SteepestLink(false);
        if (link == nullptr)
            return result;

        if (IsPoint(link))
        {
            // Nothing to do: a zero-length link would raise "length = 0" in a record.
        }
        else if (IsVertical(link) &&
                 (type == NODE_ON_LINK || type == LINK_INTERSECT || type == LINK_HOLES))
        {
            switch (type)
            {
                case NODE_ON_LINK:
                    FindNodeOnLinksAt(this, link);
                    break;
                case LINK_INTERSECT:
                {
                    Line vline;
                    vline.Bind(link);
                    vline.CalculateLineParameters();
                    FindVerticalCrossings(&vline);
                    vline.SplitAtCrossings(iter);
                    break;
                }
                case LINK_HOLES:
                case SET_GROUP_FLAGS:
                case SET_WINDING:
                    break;
            }
        }
        else
        {
            BeamRecord* rec = new BeamRecord(link);
            if (type != LINK_HOLES)
                rec->FixEnds();
            rec->_ysp = _low->YCoord();
            rec->CalcDirection();
            if (type == LINK_HOLES)
            {
                PlaceAmongEqualStarts(_BI, rec);
            }
            _BI.insbefore(rec);
            switch (type)
            {
                case NODE_ON_LINK:
                    _BI--;
                    FindNodeOnLinks();
                    _BI++;
                    break;
                case LINK_INTERSECT:
                    break;
                case SET_GROUP_FLAGS:
                {
                    _BI--;
                    _BI--;
                    BeamRecord* above = _BI.hitroot() ? nullptr : _BI.item();
                    _BI++;
                    if (rec->Calc_Set_Left_Right(above))
                    {
                        delete rec;
                        _BI.remove();
                    }
                    else
                    {
                        _BI++;
                    }
                    break;
                }
                case LINK_HOLES:
                    _BI--;
                    if (LinkHoles(true, iter))
                        result = true;
                    _BI++;
                    break;
                case SET_WINDING:
                    _BI--;
                    SetWindingFlags(link->GetGraphNum());
                    _BI++;
                    break;
            }
        }
        link->SetBinOn();
    }
}

namespace
{
// Puts _BI on the first record whose _ysp is below _low (past the tail when there is none).
void PlaceBelowLow(ScanBeam* beam)
{
    const Coord y = beam->_low->YCoord();
    DL_Iter<BeamRecord>& bi = beam->_BI;
    for (bi.tohead(); !bi.hitroot(); bi++)
    {
        if (bi.item()->_ysp < y)
            return;
    }
}

// The walk of the flag passes that lets go of the records touching _low (recalc: give every other
// record its _ysp at _low on the way). In a consistent beam the touching records form one group
// of neighbours, and _BI ends on the record that follows the group (or on the first record below
// _low when that comes first). A second group met after that position was remembered means that
// the beam is out of order: the walk re-sorts the beam and restarts once; if the re-sorted beam
// still splits the touching records, the walk goes on over the whole beam and lets go of every
// touching record, and _BI ends on the first record below _low.
bool LetGoTouching(ScanBeam* beam, BeamPassType type, DL_Iter<VostaLink>* iter, bool recalc)
{
    Node* const low = beam->_low;
    DL_Iter<BeamRecord>& bi = beam->_BI;
    const Coord y = low->YCoord();
    bool result = false;
    bool mayRestart = true;
    bool fullWalk = false;
    DL_Iter<BeamRecord> bookmark;
    bool removed = false;
    bi.tohead();
    while (!bi.hitroot())
    {
        BeamRecord* rec = bi.item();
        if (type == LINK_HOLES ? EndsAtPlace(rec, low) : Touches(rec, low))
        {
            if (bookmark.GetList() != nullptr)
            {
                // Insertions and removals are allowed only while _BI is the one iterator.
                bookmark.Unattach();
                if (mayRestart)
                {
                    mayRestart = false;
                    beam->UpdateYsp();
                    beam->SortBeam();  // tests the order first
                    removed = false;
                    bi.tohead();
                    continue;
                }
                fullWalk = true;
            }
            if (type == LINK_HOLES && beam->LinkHoles(false, iter))
                result = true;
            delete rec;
            bi.remove();
            removed = true;
            continue;
        }
        if (recalc)
            rec->CalcYsp(low);
        if (!fullWalk && bookmark.GetList() == nullptr && (removed || rec->_ysp < y))
        {
            bookmark.Attach(beam);
            bookmark.toiter(&bi);
        }
        bi++;
    }
    if (bookmark.GetList() != nullptr)
    {
        bi.toiter(&bookmark);
        bookmark.Unattach();
    }
    else
    {
        PlaceBelowLow(beam);
    }
    return result;
}
}  // namespace

// Carries the beam to _low and lets go of the records of the links that end there.
bool ScanBeam::MoveToNode(BeamPassType type, DL_Iter<VostaLink>* iter)
{
    _low = iter->item()->GetBeginNode();
    bool result = false;
    const Coord y = _low->YCoord();
    switch (type)
    {
        case NODE_ON_LINK:
        case LINK_INTERSECT:
        {
            if (!_sameX)
            {
                if (type == LINK_INTERSECT)
                {
                    ResortBeamIntersect(true);
                }
                else
                {
                    UpdateYsp();
                    SortBeam();
                }
            }
            if (_low->HasLinkWithBin(true))
            {
                bool tested = false;
                _BI.tohead();
                while (!_BI.hitroot())
                {
                    BeamRecord* rec = _BI.item();
                    if (Touches(rec, _low))
                    {
                        if (type == NODE_ON_LINK)
                        {
                            FindNodeOnLinks();
                            tested = true;
                        }
                        rec->SplitAtCrossings(iter);
                        delete rec;
                        _BI.remove();
                    }
                    else if (rec->_ysp >= y)
                    {
                        _BI++;
                    }
                    else
                    {
                        break;
                    }
                }
                // A node whose links were all taken in at their other ends and have no record
                // (the lower end of vertical links only) is tested here: no other step would.
                if (type == NODE_ON_LINK && !tested && !_low->HasLinkWithBin(false))
                    FindNodeOnLinksAt(this, _low->SteepestLink(true));
            }
            else
            {
                PlaceBelowLow(this);
            }
            break;
        }
        case SET_GROUP_FLAGS:
        case LINK_HOLES:
        case SET_WINDING:
        {
            // A copy of _low may have links taken in that end here (see EndsAtPlace).
            if (_low->HasLinkWithBin(true) || type == LINK_HOLES)
            {
                result = LetGoTouching(this, type, iter, !_sameX);
            }
            else if (!_sameX)
            {
                UpdateYsp();
                PlaceBelowLow(this);
            }
            else
            {
                PlaceBelowLow(this);
            }
            break;
        }
    }
    return result;
}

// Registers _low on every link that passes less than marge + 1 above or below it at _low's x, by
// the link's exact y (a link that only ends at that x does not pass it); the record at _BI itself
// is not examined. Returns the number of links registered on.
int ScanBeam::FindNodeOnLinks()
{
    if (count() < 2)
        return 0;
    assert(!_BI.hitroot() && "_BI on a record");
    const Coord marge = g_ActiveEngine->InternalMarge();
    const Coord y = _low->YCoord();
    int found = 0;
    DL_Iter<BeamRecord> it(_BI);
    for (it--; !it.hitroot(); it--)
    {
        BeamRecord* rec = it.item();
        if (rec->_ysp > y + marge + 1)
            break;
        if (!Touches(rec, _low) && PassesOver(rec, _low) && WithinMargeInY(rec, _low, marge))
        {
            rec->InsertCrossing(_low);
            ++found;
        }
    }
    it.toiter(&_BI);
    for (it++; !it.hitroot(); it++)
    {
        BeamRecord* rec = it.item();
        if (rec->_ysp < y - marge - 1)
            break;
        if (!Touches(rec, _low) && PassesOver(rec, _low) && WithinMargeInY(rec, _low, marge))
        {
            rec->InsertCrossing(_low);
            ++found;
        }
    }
    return found;
}

// Crossings of the vertical link of vline with the records at _low's x, within marge beyond its
// ends; each becomes one new node in both crossing lists.
int ScanBeam::FindVerticalCrossings(Line* vline)
{
    VostaLink* vlink = vline->GetLink();
    const Coord marge = g_ActiveEngine->InternalMarge();
    const Coord lo = vlink->LowerEnd()->YCoord();
    const Coord hi = vlink->UpperEnd()->YCoord();
    int found = 0;
    DL_Iter<BeamRecord> keep(_BI);
    for (_BI.tohead(); !_BI.hitroot(); _BI++)
    {
        BeamRecord* rec = _BI.item();
        if (rec->_ysp < lo - marge)
            break;
        if (!(rec->_ysp > lo - marge && rec->_ysp < hi + marge))
            continue;
        if (rec->GetLink()->SharesNodeWith(vlink))
            continue;
        Node* cross = new Node(_low->XCoord(), rec->_ysp);
        vline->InsertCrossing(cross);
        rec->InsertCrossing(cross);
        ++found;
    }
    _BI.toiter(&keep);
    return found;
}
