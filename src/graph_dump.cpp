#include <cstdio>

#include "engine.h"
#include "graph.h"
#include "link.h"
#include "node.h"

namespace
{
// One line per link at node: its begin and end coordinates.
void WriteNodeLinks(std::FILE* file, Node* node)
{
    DL_Iter<VostaLink> it(node->GetLinkList());
    for (it.tohead(); !it.hitroot(); it++)
    {
        VostaLink* link = it.item();
        std::fprintf(file, "   b   %lld %lld   e   %lld %lld\n", link->GetBeginNode()->XCoord(),
                     link->GetBeginNode()->YCoord(), link->GetEndNode()->XCoord(),
                     link->GetEndNode()->YCoord());
    }
}

void WriteLinkRecord(std::FILE* file, VostaLink* link, bool linked)
{
    Node* begin = link->GetBeginNode();
    Node* end = link->GetEndNode();
    std::fprintf(file, " linkbegin%lld %lld\n", begin->XCoord(), begin->YCoord());
    if (linked)
    {
        WriteNodeLinks(file, begin);
    }
    std::fprintf(file, " linkend  %lld %lld\n", end->XCoord(), end->YCoord());
    if (linked)
    {
        WriteNodeLinks(file, end);
    }
    if (begin == end)
    {
        std::fprintf(file, "     null_link \n");
    }
    std::fprintf(file, "    group  %d\n", link->GetGroup());
    std::fprintf(file, "    bin    %d\n", link->GetBin() ? 1 : 0);
    std::fprintf(file, "    leftA  %d\n", link->GetLeftA() ? 1 : 0);
    std::fprintf(file, "    rightA %d\n", link->GetRightA() ? 1 : 0);
    std::fprintf(file, "    leftB  %d\n", link->GetLeftB() ? 1 : 0);
    std::fprintf(file, "    rightB %d\n", link->GetRightB() ? 1 : 0);
    std::fprintf(file, "    mark   %d\n", link->GetMark() ? 1 : 0);
    std::fprintf(file, "    mark or %d\n", link->IsMarkedFor(OPER_OR) ? 1 : 0);
    std::fprintf(file, "    mark and%d\n", link->IsMarkedFor(OPER_AND) ? 1 : 0);
    std::fprintf(file, "    mark exor%d\n", link->IsMarkedFor(OPER_EXOR) ? 1 : 0);
    std::fprintf(file, "    mark a_sub_b%d\n", link->IsMarkedFor(OPER_A_SUB_B) ? 1 : 0);
    std::fprintf(file, "    mark b_sub_a%d\n", link->IsMarkedFor(OPER_B_SUB_A) ? 1 : 0);
    std::fprintf(file, "\n");
}
}  // namespace

// Appends one record to "graph_file"; with linked, also the links at both ends of every link.
// A file that cannot be opened gets nothing, silently: the dump is a debugging aid.
void Graph::DumpGraph(bool linked)
{
    std::FILE* file = OpenPlainFile("graph_file", true);
    if (file == nullptr)
    {
        return;
    }
    std::fprintf(file, "# graph\n");
    DL_Iter<VostaLink> it(_links);
    for (it.tohead(); !it.hitroot(); it++)
    {
        WriteLinkRecord(file, it.item(), linked);
    }
    std::fclose(file);
}

// Appends the begin node of every link whose begin node joins more than two links, once per
// such link, to "intersection_file".
void Graph::DumpIntersections()
{
    std::FILE* file = OpenPlainFile("intersection_file", true);
    if (file == nullptr)
    {
        return;
    }
    std::fprintf(file, "# graph\n");
    DL_Iter<VostaLink> it(_links);
    for (it.tohead(); !it.hitroot(); it++)
    {
        Node* begin = it.item()->GetBeginNode();
        if (begin->LinkCount() > 2)
        {
            std::fprintf(file, "%d\n%lld %lld\n\n", begin->LinkCount(), begin->XCoord(),
                         begin->YCoord());
        }
    }
    std::fclose(file);
}
