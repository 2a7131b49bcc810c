// VostaLink: a directed edge of the polygon graph with the flags through which the boolean
// pipeline communicates.
//
// Ownership: a link owns nothing; it is owned by one graph's link list. Construction enters it into
// the link lists of both its nodes; destruction (Detach) removes it from both and deletes a node
// left without links. Only the raw writers (SetBeginNode, SetEndNode, SetEnds) bypass that
// bookkeeping; their callers restore it.
//
// Flags: bin, inhole, holestart, winding, leftA, rightA, leftB, rightB (byte 0), mark, bridge,
// mark_or, mark_a_sub_b, mark_b_sub_a, mark_and, mark_exor (byte 1); group (GROUP_A or GROUP_B,
// read back as 0 or -1) and graphid. Left and right are seen from beginnode to endnode.
#ifndef VOSTA_LINK_H
#define VOSTA_LINK_H

#include "engine.h"
#include "point.h"

class Node;

/// How a second link turns away from a first at their shared node.
enum Turn
{
    TURN_LEFT = 0,
    TURN_STRAIGHT = 1,
    TURN_RIGHT = 2
};

class VostaLink
{
public:
    /// No nodes, flags cleared, graphid 0, winding 0.
    VostaLink();
    /// Enters the link into begin's and then end's link list; graphid only set when not 0.
    VostaLink(int graphnr, Node* begin, Node* end);
    VostaLink(Node* begin, Node* end);
    /// Detach().
    ~VostaLink();

    VostaLink(const VostaLink&) = delete;
    VostaLink& operator=(const VostaLink&) = delete;

    Node* GetBeginNode() const { return beginnode; }
    Node* GetEndNode() const { return endnode; }
    // Raw writers: no list bookkeeping.
    void SetBeginNode(Node* node) { beginnode = node; }
    void SetEndNode(Node* node) { endnode = node; }
    void SetEnds(Node* begin, Node* end)
    {
        beginnode = begin;
        endnode = end;
    }

    Node* OtherEnd(const Node* node) const { return node == beginnode ? endnode : beginnode; }
    Node* LowerEnd() const;
    Node* UpperEnd() const;
    /// The other link at node, a node with two links (node must be one of the ends).
    VostaLink* NextAtNode(Node* node);
    /// Reverses the link when node is not its beginnode (no list changes).
    void StartAt(Node* node);
    bool EndsCoincide(Coord marge) const;
    /// True when the two links have an end node in common (node identity, not position).
    bool SharesNodeWith(const VostaLink* other) const
    {
        return beginnode == other->beginnode || beginnode == other->endnode ||
               endnode == other->beginnode || endnode == other->endnode;
    }

    void ReplaceNode(Node* oldnode, Node* newnode);
    /// Unhooks the link from both nodes; keep absorbs the other end when they differ.
    void Collapse(Node* keep);
    /// Removes the link from both nodes, deleting a node left without links.
    void Detach();
    void ResetFlags();

    // Flag accessors (writing stores the lowest bit).
    bool GetBin() const { return _bin; }
    void SetBin(int v) { _bin = v & 1; }
    bool GetInHole() const { return _inhole; }
    void SetInHole(int v) { _inhole = v & 1; }
    bool GetHoleStart() const { return _holestart; }
    void SetHoleStart(int v) { _holestart = v & 1; }
    bool GetWinding() const { return _winding; }
    void SetWinding(int v) { _winding = v & 1; }
    bool GetLeftA() const { return _leftA; }
    void SetLeftA(int v) { _leftA = v & 1; }
    bool GetRightA() const { return _rightA; }
    void SetRightA(int v) { _rightA = v & 1; }
    bool GetLeftB() const { return _leftB; }
    void SetLeftB(int v) { _leftB = v & 1; }
    bool GetRightB() const { return _rightB; }
    void SetRightB(int v) { _rightB = v & 1; }
    bool GetMark() const { return _mark; }
    void SetMark(int v) { _mark = v & 1; }
    bool GetBridge() const { return _bridge; }
    void SetBridge(int v) { _bridge = v & 1; }
    bool GetMarkOr() const { return _mark_or; }
    bool GetMarkAnd() const { return _mark_and; }
    bool GetMarkExor() const { return _mark_exor; }
    bool GetMarkASubB() const { return _mark_a_sub_b; }
    bool GetMarkBSubA() const { return _mark_b_sub_a; }

    void SetBinOn() { _bin = 1; }
    void SetMarkOn() { _mark = 1; }
    void ClearBin() { _bin = 0; }
    void ClearMarkAndBin()
    {
        _mark = 0;
        _bin = 0;
    }

    /// 0 for GROUP_A, -1 for GROUP_B (a signed one-bit field read back).
    int GetGroup() const { return _group ? -1 : 0; }
    void SetGroup(int group) { _group = group & 1; }
    int GetGraphNum() const { return graphid; }
    void SetGraphNum(int n) { graphid = n; }

    /// Sets the five operation marks from the four side flags.
    void SetOperationMarks();
    bool IsMarkedFor(int operation) const;
    bool HasNoOperationMark() const;
    /// True when the area on the link's lower side lies outside the operation's result.
    bool LowerSideOutside(int operation) const;

    // Turn relations (link_turn.cpp).
    /// How two turns away from this link at their shared node, within marge.
    Turn TurnTo(VostaLink* two, double marge);
    /// Ranks candidates a and b as seen from this (arriving) link.
    Turn CompareTurns(VostaLink* a, VostaLink* b);

private:
    Node* beginnode;
    Node* endnode;

    // Byte 0.
    unsigned _bin : 1;
    unsigned _inhole : 1;
    unsigned _holestart : 1;
    unsigned _winding : 1;
    unsigned _leftA : 1;
    unsigned _rightA : 1;
    unsigned _leftB : 1;
    unsigned _rightB : 1;
    // Byte 1.
    unsigned _mark : 1;
    unsigned _bridge : 1;
    unsigned _mark_or : 1;
    unsigned _mark_a_sub_b : 1;
    unsigned _mark_b_sub_a : 1;
    unsigned _mark_and : 1;
    unsigned _mark_exor : 1;

    unsigned _group : 1;
    int graphid;
};

#endif  // VOSTA_LINK_H
