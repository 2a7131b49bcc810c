// Side flags and winding flags: the per-record work of the passes SET_GROUP_FLAGS and SET_WINDING.
#include "scanbeam.h"

#include "engine.h"
#include "link.h"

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

// Re-evaluates, from the top down to the record at _BI, the winding flags of the links of one
// graph: each nest starts at the topmost link met while the count is 0.
void ScanBeam::SetWindingFlags(int graphid)
{
    int count = 0;
    int reference = GO_LEFT;
    BeamRecord* current = _BI.hitroot() ? nullptr : _BI.item();
    DL_Iter<BeamRecord> it(this);
    for (it.tohead(); !it.hitroot(); it++)
    {
        BeamRecord* rec = it.item();
        VostaLink* link = rec->GetLink();
        if (link->GetGraphNum() == graphid)
        {
            if (count == 0)
            {
                reference = rec->Direction();
                link->SetWinding(1);
                count = 1;
            }
            else if (rec->Direction() == reference)
            {
                ++count;
                link->SetWinding(1);
            }
            else
            {
                --count;
                link->SetWinding(0);
            }
        }
        if (rec == current)
            break;
    }
}
