// Fuzz target: correction (growing and shrinking) and rings of lattice polygons by small
// distances. The bytes give one to three polygons on a 17 x 17 lattice, a scale, a distance and
// an arc deviation. They are united first (as the tool does), and each polygon of the union is
// corrected on its own, so grown polygons may overlap one another: every result polygon must be
// valid by itself; growing never loses area against the union, shrinking never gains any, and a
// correction by 0 gives the union back.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "validity.h"

namespace
{
const double kScales[] = {1, 10, 1000};
const double kDistances[] = {0.5, 1, 2, 3, 5, 8};

struct Settings
{
    double distance;
    double deviation;
    bool winding;
};

vosta::PolygonSet Operate(const vosta::PolygonSet& input, Operation op, double factor,
                          const Settings& s, const char* name)
{
    vfuzz::QuietEngine engine;
    engine.ConfigureGrid(1);
    engine.ConfigureDGrid(1.0);
    engine.ConfigureMarge(1.0);
    engine.ConfigureUseWinding(s.winding);
    engine.ConfigureCorrectionFactor(factor);
    engine.ConfigureCorrectionAber(s.deviation);
    engine.ConfigureRoundFactor(1.5);
    std::string error;
    if (!vosta::AddPolygonSet(engine, input, GROUP_A,
                              s.winding ? vosta::FillRule::Winding : vosta::FillRule::EvenOdd,
                              &error))
        vfuzz::Fail(std::string(name) + ": input refused: " + error);
    if (!engine.ExecuteOperation(op))
        vfuzz::Fail(std::string(name) + " reported an error: " + engine.lastError);
    vosta::PolygonSet result = vosta::ReadResults(engine);
    const std::string whole = op == OPER_OR ? vvalid::Problem(result) : std::string();
    if (!whole.empty())
        vfuzz::Fail(std::string(name) + " is not valid: " + whole);
    for (const vosta::Polygon& polygon : result)
    {
        const std::string problem = vvalid::Problem(vosta::PolygonSet{polygon});
        if (!problem.empty())
            vfuzz::Fail(std::string(name) + " is not valid: " + problem);
    }
    return result;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    vfuzz::Bytes in(data, size);
    const std::uint8_t head = in.Next();
    const double scale = kScales[head % 3];
    Settings s;
    s.winding = (head & 0x80) != 0;
    s.distance = kDistances[(head >> 2) % 6] * scale;
    s.deviation = std::max(1.0, s.distance / (2 + in.Next() % 30));
    vosta::PolygonSet input;
    const int polygons = 1 + in.Next() % 3;
    for (int i = 0; i < polygons; ++i)
    {
        vosta::Polygon polygon;
        const int vertices = 3 + in.Next() % 8;
        for (int v = 0; v < vertices; ++v)
            polygon.outer.push_back({(in.Next() % 17) * scale, (in.Next() % 17) * scale});
        input.push_back(polygon);
    }

    // The input rings are entered as they are; the union is a valid set with its holes.
    const vosta::PolygonSet united = Operate(input, OPER_OR, 0, s, "union");
    const double uni = vosta::PolygonSetArea(united);
    s.winding = true;
    const double zero =
        vosta::PolygonSetArea(Operate(united, OPER_CORRECTION, 0, s, "correction by 0"));
    const double grown =
        vosta::PolygonSetArea(Operate(united, OPER_CORRECTION, s.distance, s, "growing"));
    const double shrunk =
        vosta::PolygonSetArea(Operate(united, OPER_CORRECTION, -s.distance, s, "shrinking"));
    // A ring is at least two grid units wide (a narrower one is refused with a clear error).
    Operate(united, OPER_MAKERING, 2 * s.distance, s, "ring");

    const double tolerance = 4 * vfuzz::Perimeter(input) + 8;
    if (std::abs(zero - uni) > tolerance)
        vfuzz::Fail("correction by 0 " + std::to_string(zero) + " is not the union " +
                    std::to_string(uni));
    if (grown + tolerance < uni)
        vfuzz::Fail("growing lost area: " + std::to_string(grown) + " < " + std::to_string(uni));
    if (shrunk > uni + tolerance)
        vfuzz::Fail("shrinking gained area: " + std::to_string(shrunk) + " > " +
                    std::to_string(uni));
    return 0;
}
