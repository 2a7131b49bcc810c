// Shared pieces of the fuzz targets: a quiet engine, a byte reader that never runs out (missing
// bytes read as 0), and running one operation on a fresh engine.
#ifndef VOSTA_FUZZ_SUPPORT_H
#define VOSTA_FUZZ_SUPPORT_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine.h"
#include "engine_io.h"
#include "polygon_set.h"

namespace vfuzz
{
/// An engine that keeps its progress and error texts to itself; fatal errors still throw.
class QuietEngine : public Bool_Engine
{
public:
    QuietEngine() : Bool_Engine(false) {}
    void ReportInfo(const char*) override {}
    void ReportError(const char* text, const char* caption) override
    {
        lastError = std::string(caption) + ": " + text;
    }

    std::string lastError;
};

/// Reads the input front to back; past the end every byte is 0.
class Bytes
{
public:
    Bytes(const std::uint8_t* data, std::size_t size) : _data(data), _size(size) {}
    std::uint8_t Next() { return _pos < _size ? _data[_pos++] : 0; }
    bool Done() const { return _pos >= _size; }
    double Raw()
    {
        std::uint64_t bits = 0;
        for (int i = 0; i < 8; ++i)
            bits |= static_cast<std::uint64_t>(Next()) << (8 * i);
        double d;
        static_assert(sizeof d == sizeof bits, "64-bit double");
        __builtin_memcpy(&d, &bits, sizeof d);
        return d;
    }

private:
    const std::uint8_t* _data;
    std::size_t _size;
    std::size_t _pos = 0;
};

/// Stops the run with a message: the fuzzer reports the input that led here.
[[noreturn]] inline void Fail(const std::string& what)
{
    std::fprintf(stderr, "fuzz check failed: %s\n", what.c_str());
    std::abort();
}

/// Enters each polygon's outer ring as one input polygon of group.
inline void Enter(Bool_Engine& engine, const vosta::PolygonSet& set, int group)
{
    for (const vosta::Polygon& polygon : set)
    {
        engine.BeginInputPolygon(group);
        for (const vosta::PointD& p : polygon.outer)
            engine.AddInputPoint(p.x, p.y);
        engine.EndInputPolygon();
    }
}

/// Sum of the edge lengths of every ring.
inline double Perimeter(const vosta::PolygonSet& set)
{
    double sum = 0;
    for (const vosta::Polygon& polygon : set)
        for (std::size_t i = 0; i < polygon.outer.size(); ++i)
        {
            const vosta::PointD& a = polygon.outer[i];
            const vosta::PointD& b = polygon.outer[(i + 1) % polygon.outer.size()];
            sum += std::abs(b.x - a.x) + std::abs(b.y - a.y);
        }
    return sum;
}
}  // namespace vfuzz

#endif  // VOSTA_FUZZ_SUPPORT_H
