/*
 * Records first and forwards second, so a fatal report is already stored when
 * Bool_Engine::ReportFatal throws. Errors and fatals share one list in arrival order, told apart
 * by their flag, and the queries on them build filtered copies. Progress texts are kept in a list
 * of their own.
 */
#include "recording_engine.h"

#include <algorithm>

namespace
{

std::string OrEmpty(const char* text)
{
    // A std::string must not be built from a null pointer, so null is recorded as empty text.
    return text != nullptr ? text : "";
}

}  // namespace

void PrintTo(const Report& report, std::ostream* os)
{
    *os << (report.fatal ? "fatal " : "error ") << report.Line();
}

void RecordingEngine::ReportInfo(const char* text)
{
    infos.push_back(OrEmpty(text));
    if (forward)
    {
        Bool_Engine::ReportInfo(text);
    }
}

void RecordingEngine::ReportError(const char* text, const char* caption)
{
    reports.push_back({false, OrEmpty(text), OrEmpty(caption)});
    if (forward)
    {
        Bool_Engine::ReportError(text, caption);
    }
}

void RecordingEngine::ReportFatal(const char* text, const char* caption)
{
    reports.push_back({true, OrEmpty(text), OrEmpty(caption)});
    // Independent of forward: a fatal report goes on to the base even when forward is false.
    if (!fatalReturns)
    {
        Bool_Engine::ReportFatal(text, caption);
    }
}

std::vector<Report> RecordingEngine::Errors() const
{
    std::vector<Report> out;
    std::copy_if(reports.begin(), reports.end(), std::back_inserter(out),
                 [](const Report& r) { return !r.fatal; });
    return out;
}

std::vector<Report> RecordingEngine::Fatals() const
{
    std::vector<Report> out;
    std::copy_if(reports.begin(), reports.end(), std::back_inserter(out),
                 [](const Report& r) { return r.fatal; });
    return out;
}

std::vector<std::string> RecordingEngine::ErrorLines() const
{
    std::vector<std::string> out;
    for (const Report& report : Errors())
    {
        out.push_back(report.Line());
    }
    return out;
}

int RecordingEngine::InfoCount(const std::string& text) const
{
    // Only whole texts match: "Simplify" does not count "Simplify 2".
    return static_cast<int>(std::count(infos.begin(), infos.end(), text));
}
