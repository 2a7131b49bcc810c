// Fuzz target: byte-coded sequences of public calls on one engine: settings within and outside
// their ranges (NaN, infinities, zero, negative, huge), input points, begin and end in and out of
// order, every operation code and some beyond them, and result reading past the end. Every
// sequence must end in results or clear errors (Bool_Engine_Error, or a false return), never in
// a crash, a leak or undefined behaviour.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>

#include "fuzz_support.h"

namespace
{
const double kValues[] = {0.0,
                          1.0,
                          -1.0,
                          0.5,
                          2.5,
                          10.0,
                          1e-3,
                          1e3,
                          1e6,
                          1e9,
                          1e15,
                          1e18,
                          1e300,
                          -1e300,
                          5e-324,
                          std::numeric_limits<double>::quiet_NaN(),
                          std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity()};
const std::size_t kValueCount = sizeof kValues / sizeof kValues[0];

// A setting or coordinate: one of the listed values, a small integer, or any raw double.
double Value(vfuzz::Bytes& in)
{
    const std::uint8_t b = in.Next();
    if (b < 128)
        return kValues[b % kValueCount];
    if (b < 250)
        return static_cast<double>(b) - 190.0;
    return in.Raw();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    vfuzz::Bytes in(data, size);
    std::unique_ptr<vfuzz::QuietEngine> engine(new vfuzz::QuietEngine());
    // Each operation is bounded; so is their number, so that one input stays quick.
    int operations = 0;
    while (!in.Done())
    {
        try
        {
            switch (in.Next() % 24)
            {
                case 0:
                    engine->ConfigureMarge(Value(in));
                    break;
                case 1:
                    engine->ConfigureGrid(static_cast<Coord>(in.Next()) - 8);
                    break;
                case 2:
                    engine->ConfigureDGrid(Value(in));
                    break;
                case 3:
                    engine->ConfigureCorrectionAber(Value(in));
                    break;
                case 4:
                    engine->ConfigureCorrectionFactor(Value(in));
                    break;
                case 5:
                    engine->ConfigureSmoothAber(Value(in));
                    break;
                case 6:
                    engine->ConfigureMaxLineMerge(Value(in));
                    break;
                case 7:
                    engine->ConfigureRoundFactor(Value(in));
                    break;
                case 8:
                    engine->ConfigureUseWinding((in.Next() & 1) != 0);
                    break;
                case 9:
                    engine->BeginInputPolygon(static_cast<int>(in.Next() % 3));
                    break;
                case 10:
                case 11:
                case 12:
                {
                    const double x = Value(in);
                    engine->AddInputPoint(x, Value(in));
                    break;
                }
                case 13:
                    engine->EndInputPolygon();
                    break;
                case 14:
                    if (operations++ < 4)
                        engine->ExecuteOperation(static_cast<Operation>(in.Next() % 10));
                    break;
                case 15:
                    engine->BeginResultPolygon();
                    break;
                case 16:
                case 17:
                    engine->NextResultPoint();
                    break;
                case 18:
                    (void)engine->ResultPointX();
                    (void)engine->ResultPointY();
                    break;
                case 19:
                    (void)engine->ResultPointInHole();
                    (void)engine->ResultPointOnBridge();
                    break;
                case 20:
                    engine->EndResultPolygon();
                    break;
                case 21:
                    engine->ConfigureMargeFromInternal(static_cast<Coord>(in.Next()) - 3);
                    break;
                case 22:
                    engine.reset(new vfuzz::QuietEngine());
                    break;
                case 23:
                    engine->ConfigureGrid(static_cast<Coord>(in.Next()) << (in.Next() % 48));
                    break;
            }
        }
        catch (const Bool_Engine_Error&)
        {
            // A clear error: the engine stays usable for the calls that follow.
        }
    }
    return 0;
}
