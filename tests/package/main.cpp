// Unites two overlapping squares through the public headers only and checks the result: one
// polygon of area 175. Prints the result as WKT; exits 1 on any difference.
#include <cmath>
#include <cstdio>

#include <vosta/engine.h>
#include <vosta/engine_io.h>
#include <vosta/version.h>
#include <vosta/wkt.h>

namespace
{

/// An engine without progress texts on the standard output.
class QuietEngine : public Bool_Engine
{
public:
    QuietEngine() : Bool_Engine(false) {}
    void ReportInfo(const char*) override {}
};

}  // namespace

int main()
{
    QuietEngine engine;
    engine.ConfigureGrid(1);
    engine.ConfigureDGrid(1000.0);
    engine.ConfigureMarge(0.001);
    const vosta::PolygonSet a = vosta::ReadWkt("POLYGON ((0 0, 0 10, 10 10, 10 0, 0 0))");
    const vosta::PolygonSet b = vosta::ReadWkt("POLYGON ((5 5, 5 15, 15 15, 15 5, 5 5))");
    std::string error;
    if (!vosta::AddPolygonSet(engine, a, GROUP_A, vosta::FillRule::Winding, &error) ||
        !vosta::AddPolygonSet(engine, b, GROUP_B, vosta::FillRule::Winding, &error) ||
        !engine.ExecuteOperation(OPER_OR))
    {
        std::fprintf(stderr, "consumer: the union failed %s\n", error.c_str());
        return 1;
    }
    const vosta::PolygonSet result = vosta::ReadResults(engine);
    std::printf("vosta %s: %s\n", VOSTA_VERSION_STRING, vosta::WriteWkt(result, 3).c_str());
    const double area = vosta::PolygonSetArea(result);
    if (result.size() != 1 || std::fabs(area - 175.0) > 1e-9)
    {
        std::fprintf(stderr, "consumer: expected one polygon of area 175, got %zu of area %g\n",
                     result.size(), area);
        return 1;
    }
    return 0;
}
