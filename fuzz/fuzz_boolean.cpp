// Fuzz target: the boolean operations on small lattice polygons.
//
// The bytes give one to three polygons per group with vertices on a 17 x 17 lattice (duplicate,
// collinear and touching vertices, self-touching rings and overlaps that act as holes all occur),
// a lattice scale and the fill rule. Every operation runs on a fresh engine, and the run fails
// when a result is not valid or the area identities do not hold up to the snapping:
//   area(A or B) + area(A and B) = area(A) + area(B)
//   area(A - B) + area(A and B) = area(A),  area(B - A) + area(A and B) = area(B)
//   area(A xor B) = area(A or B) - area(A and B)
// where area(X) is the area of X united with itself.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "validity.h"

namespace
{
const double kScales[] = {1, 7, 1000, 1048576};

vosta::PolygonSet DecodeGroup(vfuzz::Bytes& in, double scale)
{
    vosta::PolygonSet set;
    const int polygons = 1 + in.Next() % 3;
    for (int i = 0; i < polygons; ++i)
    {
        vosta::Polygon polygon;
        const int vertices = 3 + in.Next() % 10;
        for (int v = 0; v < vertices; ++v)
        {
            const double x = (in.Next() % 17) * scale;
            const double y = (in.Next() % 17) * scale;
            polygon.outer.push_back({x, y});
        }
        set.push_back(polygon);
    }
    return set;
}

struct Run
{
    vosta::PolygonSet result;
    double area = 0;
};

Run Operate(const vosta::PolygonSet& a, const vosta::PolygonSet& b, Operation op, bool winding)
{
    vfuzz::QuietEngine engine;
    engine.ConfigureGrid(1);
    engine.ConfigureDGrid(1.0);
    engine.ConfigureMarge(1.0);
    engine.ConfigureUseWinding(winding);
    vfuzz::Enter(engine, a, GROUP_A);
    vfuzz::Enter(engine, b, GROUP_B);
    Run run;
    if (!engine.ExecuteOperation(op))
        vfuzz::Fail(std::string("operation ") + std::to_string(op) +
                    " reported an error: " + engine.lastError);
    run.result = vosta::ReadResults(engine);
    const std::string problem = vvalid::Problem(run.result);
    if (!problem.empty())
        vfuzz::Fail("result of operation " + std::to_string(op) + " is not valid: " + problem);
    run.area = vosta::PolygonSetArea(run.result);
    return run;
}

void Identity(const char* name, double left, double right, double tolerance)
{
    if (std::abs(left - right) > tolerance)
        vfuzz::Fail(std::string(name) + ": " + std::to_string(left) + " != " +
                    std::to_string(right) + " (tolerance " + std::to_string(tolerance) + ")");
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    vfuzz::Bytes in(data, size);
    const std::uint8_t head = in.Next();
    const bool winding = (head & 1) != 0;
    const double scale = kScales[(head >> 1) % 4];
    const vosta::PolygonSet a = DecodeGroup(in, scale);
    const vosta::PolygonSet b = DecodeGroup(in, scale);
    const vosta::PolygonSet none;

    const double areaA = Operate(a, none, OPER_OR, winding).area;
    const double areaB = Operate(b, none, OPER_OR, winding).area;
    const double uni = Operate(a, b, OPER_OR, winding).area;
    const double both = Operate(a, b, OPER_AND, winding).area;
    const double exor = Operate(a, b, OPER_EXOR, winding).area;
    const double aMinusB = Operate(a, b, OPER_A_SUB_B, winding).area;
    const double bMinusA = Operate(a, b, OPER_B_SUB_A, winding).area;

    // Snapping moves a node by up to the snapping distance (1) in each coordinate and a crossing
    // is truncated by up to one unit, so each result's area may move by about two units per unit
    // of outline; four results meet in an identity.
    const double tolerance = 8 * (vfuzz::Perimeter(a) + vfuzz::Perimeter(b)) + 8;
    Identity("or + and = A + B", uni + both, areaA + areaB, tolerance);
    Identity("(A - B) + and = A", aMinusB + both, areaA, tolerance);
    Identity("(B - A) + and = B", bMinusA + both, areaB, tolerance);
    Identity("xor = or - and", exor, uni - both, tolerance);
    return 0;
}
