#include "engine.h"

#include <charconv>
#include <cmath>
#include <cstdarg>

#include "graph.h"
#include "graph_list.h"
#include "link.h"
#include "node.h"

thread_local Bool_Engine* g_ActiveEngine = nullptr;

namespace
{

// Makes an engine the active one of the thread for the lifetime of the scope and restores the
// one before afterwards, also when an exception leaves. The open scopes of a thread form a stack,
// so that an engine deleted while a call of another engine is running (from a report callback) is
// taken out of the engines to be restored.
class ActiveEngineScope
{
public:
    explicit ActiveEngineScope(Bool_Engine* engine)
        : m_previous(g_ActiveEngine), m_outer(t_innermost)
    {
        t_innermost = this;
        g_ActiveEngine = engine;
    }
    ~ActiveEngineScope()
    {
        g_ActiveEngine = m_previous;
        t_innermost = m_outer;
    }
    ActiveEngineScope(const ActiveEngineScope&) = delete;
    ActiveEngineScope& operator=(const ActiveEngineScope&) = delete;

    /// True while a call of some engine is running on this thread.
    static bool AnyOpen() { return t_innermost != nullptr; }

    /// No open scope will restore engine: it is being deleted.
    static void Forget(const Bool_Engine* engine)
    {
        for (ActiveEngineScope* scope = t_innermost; scope != nullptr; scope = scope->m_outer)
        {
            if (scope->m_previous == engine)
            {
                scope->m_previous = nullptr;
            }
        }
    }

private:
    Bool_Engine* m_previous;
    ActiveEngineScope* m_outer;
    static thread_local ActiveEngineScope* t_innermost;
};

thread_local ActiveEngineScope* ActiveEngineScope::t_innermost = nullptr;

const char* const LOG_FILE_NAME = "vosta.log";
const char* const NOT_SPECIFIED = "non specified";

const char* TextOrEmpty(const char* text)
{
    return text != nullptr ? text : "";
}

// Composes a report text into a fixed buffer; a text that does not fit is cut.
void FormatText(char* buffer, std::size_t size, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
void FormatText(char* buffer, std::size_t size, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, size, format, args);
    va_end(args);
}

// The shortest text that reads back as the same double ("nan" and "inf" included), for report
// texts that name a value.
struct ValueText
{
    explicit ValueText(double value)
    {
        const std::to_chars_result r = std::to_chars(text, text + sizeof text - 1, value);
        *r.ptr = '\0';
    }
    char text[32];
};

// Copies text (or "non specified" for null) into a buffer of TEXT_SIZE characters, cut to fit.
void CopyErrorText(char* buffer, const char* text)
{
    std::snprintf(buffer, Bool_Engine_Error::TEXT_SIZE, "%s",
                  text != nullptr ? text : NOT_SPECIFIED);
}

// The two buffers of an error; the first is freed again when the second cannot be had.
void AllocateErrorTexts(char*& description, char*& caption)
{
    description = new char[Bool_Engine_Error::TEXT_SIZE];
    try
    {
        caption = new char[Bool_Engine_Error::TEXT_SIZE];
    }
    catch (...)
    {
        delete[] description;
        throw;
    }
}

// The error a fatal report throws: the fixed description and caption, and the report's own caption
// and text as what().
Bool_Engine_Error FatalReportError(const char* text, const char* caption)
{
    std::string message = TextOrEmpty(caption);
    if (!message.empty())
    {
        message += ": ";
    }
    message += TextOrEmpty(text);
    return Bool_Engine_Error(" Fatal Error", "Fatal Error", 9, 1, message.c_str());
}

// Removes graph from list without deleting it; the input and result graphs are normally at the
// head, but a caller may have reordered the list through GetGraphList.
void RemoveGraphFromList(GraphList* list, Graph* graph)
{
    if (!list->empty() && list->frontitem() == graph)
    {
        list->removehead();
        return;
    }
    DL_Iter<Graph> it(list);
    if (it.toitem(graph))
    {
        it.remove();
    }
}

// The step of the reading walk: from node along link to the next node, and the link that leaves
// it. False when the next node does not have exactly two links (the walk cannot continue).
bool StepAlongContour(Node*& node, VostaLink*& link)
{
    Node* next = link->OtherEnd(node);
    if (next == nullptr || next->LinkCount() != 2)
    {
        return false;
    }
    VostaLink* nextLink = next->OtherLink(link);
    if (nextLink == nullptr)
    {
        return false;
    }
    node = next;
    link = nextLink;
    return true;
}

// True when the graph is one closed cycle through all its links, every node with two links, so
// that the reading walk from its first link visits each link once and comes back to its start.
bool IsSingleClosedContour(Graph* graph)
{
    VostaLink* first = graph->FirstLink();
    Node* start = first->GetBeginNode();
    if (start == nullptr || start->LinkCount() != 2)
    {
        return false;
    }
    const int count = graph->LinkCount();
    Node* node = start;
    VostaLink* link = first;
    for (int step = 1; step <= count; ++step)
    {
        if (!StepAlongContour(node, link))
        {
            return false;
        }
        const bool backAtStart = node == start && link == first;
        if (backAtStart != (step == count))
        {
            return false;
        }
    }
    return true;
}

bool GridSettingsUsable(Coord grid, double dgrid)
{
    return grid >= 1 && std::isfinite(dgrid) && dgrid > 0.0;
}

// A derived grid value as a Coord, truncated toward zero; values beyond the safe range are clamped
// to it (and NaN gives 0) so the conversion is always defined. Operations refuse such settings
// before they run, so the clamp only shows in a direct call of the getter.
Coord ClampedCoord(double value)
{
    if (std::isnan(value))
    {
        return 0;
    }
    if (!CoordFits(value))
    {
        return value < 0.0 ? -VOSTA_MAX_COORD : VOSTA_MAX_COORD;
    }
    return static_cast<Coord>(value);
}

// A user-unit value in grid units, multiplied as grid * value * dgrid in that order, so that every
// setting and input point is converted with the same rounding.
double InGridUnits(Coord grid, double value, double dgrid)
{
    return static_cast<double>(grid) * value * dgrid;
}

// The points the graphs hold: a polygon of n points has n links.
long long PointsInGraphs(GraphList* list)
{
    long long points = 0;
    DL_Iter<Graph> it(list);
    for (it.tohead(); !it.hitroot(); it++)
    {
        points += it.item()->LinkCount();
    }
    return points;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Free report functions.

void EngineFatal(const char* text, const char* caption)
{
    if (g_ActiveEngine != nullptr)
    {
        g_ActiveEngine->ReportFatal(text, caption);
    }
    // An overriding ReportFatal may return; the caller still must not go on.
    throw FatalReportError(text, caption);
}

void EngineError(const char* text, const char* caption)
{
    if (g_ActiveEngine == nullptr)
    {
        return;
    }
    g_ActiveEngine->NoteError();
    g_ActiveEngine->ReportError(text, caption);
}

void EngineInfo(const char* text)
{
    if (g_ActiveEngine != nullptr)
    {
        g_ActiveEngine->ReportInfo(text);
    }
}

// ---------------------------------------------------------------------------------------------
// Bool_Engine_Error.

Bool_Engine_Error::Bool_Engine_Error(const char* description, const char* caption, int severity,
                                     int fatal)
    : Bool_Engine_Error(description, caption, severity, fatal, nullptr)
{
}

Bool_Engine_Error::Bool_Engine_Error(const char* description, const char* caption, int severity,
                                     int fatal, const char* message)
    : _description(nullptr),
      _caption(nullptr),
      _severity(severity),
      _fatal(fatal),
      _message(TextOrEmpty(message))
{
    AllocateErrorTexts(_description, _caption);
    CopyErrorText(_description, description);
    CopyErrorText(_caption, caption);
}

Bool_Engine_Error::Bool_Engine_Error(const Bool_Engine_Error& other)
    : std::exception(other),
      _description(nullptr),
      _caption(nullptr),
      _severity(other._severity),
      _fatal(other._fatal),
      _message(other._message)
{
    AllocateErrorTexts(_description, _caption);
    CopyErrorText(_description, other._description);
    CopyErrorText(_caption, other._caption);
}

// Both objects own buffers of the same size, so the texts are copied into the existing ones.
Bool_Engine_Error& Bool_Engine_Error::operator=(const Bool_Engine_Error& other)
{
    if (this != &other)
    {
        CopyErrorText(_description, other._description);
        CopyErrorText(_caption, other._caption);
        _severity = other._severity;
        _fatal = other._fatal;
        _message = other._message;
    }
    return *this;
}

const char* Bool_Engine_Error::what() const noexcept
{
    return _message.empty() ? _description : _message.c_str();
}

Bool_Engine_Error::~Bool_Engine_Error()
{
    _description[0] = '\0';
    _caption[0] = '\0';
    delete[] _description;
    delete[] _caption;
}

// ---------------------------------------------------------------------------------------------
// Construction.

Bool_Engine::Bool_Engine() : Bool_Engine(true) {}

Bool_Engine::Bool_Engine(bool openLog)
    : m_logging(false),
      m_graphList(new GraphList()),
      m_USEWINDING(true),
      m_TOLERANCE(0.0001),
      m_inputGraph(nullptr),
      m_inputLastNode(nullptr),
      m_inputFirstNode(nullptr),
      m_logFile(nullptr)
{
    // Inside another engine's call (a report callback that builds an engine of its own) the
    // running engine stays active; the new one becomes active with each of its own calls.
    if (!ActiveEngineScope::AnyOpen())
    {
        g_ActiveEngine = this;
    }
    EnableLog(openLog);
}

// The first node of an open polygon with one point has no link yet, so its graph cannot delete
// it. The graphs are deleted with this engine active (their lists report through it); afterwards
// the active-engine pointer is cleared when it names this engine, so that a later report finds no
// engine rather than a deleted one.
Bool_Engine::~Bool_Engine()
{
    DeleteGraphs();
    ActiveEngineScope::Forget(this);
    if (g_ActiveEngine == this)
    {
        g_ActiveEngine = nullptr;
    }
}

void Bool_Engine::DeleteGraphs()
{
    ActiveEngineScope active(this);
    if (m_logFile != nullptr)
    {
        std::fclose(m_logFile);
        m_logFile = nullptr;
    }
    if (m_inputFirstNode != nullptr && m_inputFirstNode->LinkCount() == 0)
    {
        delete m_inputFirstNode;
    }
    delete m_graphList;
    m_graphList = nullptr;
}

void Bool_Engine::MakeCurrent()
{
    g_ActiveEngine = this;
}

// ---------------------------------------------------------------------------------------------
// Reports.

void Bool_Engine::ReportInfo(const char* text)
{
    std::fputs(TextOrEmpty(text), stdout);
    std::fputc('\n', stdout);
    LogText(text);
}

// Standard output is flushed: a fatal report often ends the program through an uncaught
// exception, which would lose buffered text. Shared by both reports, so that overriding one of
// them does not change the other.
static void WriteErrorReport(Bool_Engine* engine, const char* text, const char* caption)
{
    std::fputs("FATAL ERROR: ", stdout);
    std::fputs(TextOrEmpty(caption), stdout);
    std::fputc('\n', stdout);
    std::fputs(TextOrEmpty(text), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
    engine->LogTextPair("FATAL ERROR: ", text);
}

void Bool_Engine::ReportFatal(const char* text, const char* caption)
{
    WriteErrorReport(this, text, caption);
    throw FatalReportError(text, caption);
}

void Bool_Engine::ReportError(const char* text, const char* caption)
{
    WriteErrorReport(this, text, caption);
}

// ---------------------------------------------------------------------------------------------
// Settings.

void Bool_Engine::ConfigureMarge(double marge)
{
    m_MARGE = marge;
    LogValue("Bool_Engine::m_MARGE = %f\n", m_MARGE);
}

void Bool_Engine::ConfigureRoundFactor(double roundfactor)
{
    m_ROUNDFACTOR = roundfactor;
    LogValue("Bool_Engine::m_ROUNDFACTOR = %f\n", m_ROUNDFACTOR);
}

void Bool_Engine::ConfigureDGrid(double dgrid)
{
    m_DGRID = dgrid;
    LogValue("Bool_Engine::m_DGRID = %f\n", m_DGRID);
}

void Bool_Engine::ConfigureGrid(Coord grid)
{
    m_GRID = grid;
    LogValue("Bool_Engine::m_GRID = %lld\n", m_GRID);
}

void Bool_Engine::ConfigureCorrectionAber(double aber)
{
    m_CORRECTIONABER = aber;
    LogValue("Bool_Engine::m_CORRECTIONABER = %f\n", m_CORRECTIONABER);
}

void Bool_Engine::ConfigureCorrectionFactor(double factor)
{
    m_CORRECTIONFACTOR = factor;
    LogValue("Bool_Engine::m_CORRECTIONFACTOR = %f\n", m_CORRECTIONFACTOR);
}

void Bool_Engine::ConfigureSmoothAber(double aber)
{
    m_SMOOTHABER = aber;
    LogValue("Bool_Engine::m_SMOOTHABER = %f\n", m_SMOOTHABER);
}

void Bool_Engine::ConfigureMaxLineMerge(double maxline)
{
    m_MAXLINEMERGE = maxline;
    LogValue("Bool_Engine::m_MAXLINEMERGE = %f\n", m_MAXLINEMERGE);
}

void Bool_Engine::ConfigureUseWinding(bool usewinding)
{
    m_USEWINDING = usewinding;
}

void Bool_Engine::ConfigureMaxMemory(double megabytes)
{
    m_MAXMEMORY = megabytes;
    LogValue("Bool_Engine::m_MAXMEMORY = %f\n", m_MAXMEMORY);
}

// The integer division drops the extra m_GRID resolution, as on output. With m_GRID below 1 the
// division is not defined: the setting is then left unchanged and the call reported.
void Bool_Engine::ConfigureMargeFromInternal(Coord m)
{
    ActiveEngineScope active(this);
    if (m_GRID < 1)
    {
        char text[120];
        FormatText(text, sizeof text, "ConfigureMargeFromInternal: m_GRID = %lld is below 1",
                   m_GRID);
        EngineError(text, "setting error");
        return;
    }
    m_MARGE = static_cast<double>(m / m_GRID) / m_DGRID;
}

Coord Bool_Engine::InternalMarge() const
{
    return ClampedCoord(InGridUnits(m_GRID, m_MARGE, m_DGRID));
}

double Bool_Engine::InternalCorrectionAber() const
{
    return InGridUnits(m_GRID, m_CORRECTIONABER, m_DGRID);
}

double Bool_Engine::InternalCorrectionFactor() const
{
    return InGridUnits(m_GRID, m_CORRECTIONFACTOR, m_DGRID);
}

double Bool_Engine::InternalSmoothAber() const
{
    return InGridUnits(m_GRID, m_SMOOTHABER, m_DGRID);
}

Coord Bool_Engine::InternalMaxLineMerge() const
{
    return ClampedCoord(InGridUnits(m_GRID, m_MAXLINEMERGE, m_DGRID));
}

// Every check reports its own text naming the setting and its value; all run, so a caller sees
// every unusable setting at once.
bool Bool_Engine::SettingsUsable()
{
    char text[200];
    bool usable = true;
    if (m_GRID < 1)
    {
        FormatText(text, sizeof text, "m_GRID = %lld: the grid factor must be 1 or more", m_GRID);
        EngineError(text, "setting error");
        usable = false;
    }
    if (!std::isfinite(m_DGRID) || m_DGRID <= 0.0)
    {
        FormatText(text, sizeof text, "m_DGRID = %s: the grid scale must be finite and above 0",
                   ValueText(m_DGRID).text);
        EngineError(text, "setting error");
        usable = false;
    }
    if (!usable)
    {
        return false;
    }

    struct Distance
    {
        const char* name;
        double value;
    };
    const Distance distances[] = {{"m_MARGE", m_MARGE},
                                  {"m_CORRECTIONABER", m_CORRECTIONABER},
                                  {"m_CORRECTIONFACTOR", m_CORRECTIONFACTOR},
                                  {"m_SMOOTHABER", m_SMOOTHABER},
                                  {"m_MAXLINEMERGE", m_MAXLINEMERGE}};
    for (const Distance& d : distances)
    {
        const double grid = InGridUnits(m_GRID, d.value, m_DGRID);
        if (!CoordFits(grid))
        {
            FormatText(text, sizeof text,
                       "%s = %s: the value is not finite or its grid value %s leaves the safe "
                       "range",
                       d.name, ValueText(d.value).text, ValueText(grid).text);
            EngineError(text, "setting error");
            usable = false;
        }
    }
    if (!std::isfinite(m_ROUNDFACTOR))
    {
        FormatText(text, sizeof text, "m_ROUNDFACTOR = %s: the value must be finite",
                   ValueText(m_ROUNDFACTOR).text);
        EngineError(text, "setting error");
        usable = false;
    }
    if (!(m_MAXMEMORY > 0.0))
    {
        FormatText(text, sizeof text, "m_MAXMEMORY = %s: the memory limit must be above 0 MB",
                   ValueText(m_MAXMEMORY).text);
        EngineError(text, "setting error");
        usable = false;
    }
    // Checked last: InternalMarge is only meaningful once m_MARGE is known to be in range.
    if (usable && InternalMarge() < 1)
    {
        FormatText(text, sizeof text,
                   "m_MARGE = %s: the snapping distance is %lld grid units, it must be 1 or more",
                   ValueText(m_MARGE).text, InternalMarge());
        EngineError(text, "setting error");
        usable = false;
    }
    return usable;
}

// Refused up front, before anything is allocated: the estimate counts the points alone, and the
// crossings of the run only add to it.
bool Bool_Engine::SizeUsable(const char* call, long long points, bool offset)
{
    const long long most = offset ? MAX_OFFSET_POINTS : MAX_BOOLEAN_POINTS;
    char text[200];
    if (points > most)
    {
        FormatText(text, sizeof text,
                   "%s: %lld points refused: an operation of this kind takes at most %lld", call,
                   points, most);
        EngineError(text, "size error");
        return false;
    }
    const double bytes = offset ? PEAK_BYTES_PER_OFFSET_POINT : PEAK_BYTES_PER_BOOLEAN_POINT;
    const double megabytes = static_cast<double>(points) * bytes / (1024.0 * 1024.0);
    if (megabytes > m_MAXMEMORY)
    {
        FormatText(text, sizeof text,
                   "%s: %lld points refused: they need about %.0f MB at the peak, above "
                   "m_MAXMEMORY = %s MB",
                   call, points, std::ceil(megabytes), ValueText(m_MAXMEMORY).text);
        EngineError(text, "size error");
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Log. Every line is flushed, so that the line of a fatal error survives the end of the program.

void Bool_Engine::EnableLog(bool on)
{
    m_logging = on;
    if (on && m_logFile == nullptr)
    {
        m_logFile = OpenPlainFile(LOG_FILE_NAME, false);
        if (m_logFile == nullptr)
        {
            std::fputs("Bool_Engine: Unable to write to Boolean Engine logfile\n", stderr);
        }
    }
    else if (!on && m_logFile != nullptr)
    {
        std::fclose(m_logFile);
        m_logFile = nullptr;
    }
}

void Bool_Engine::LogText(const char* text)
{
    if (m_logFile != nullptr)
    {
        std::fprintf(m_logFile, "%s \n", TextOrEmpty(text));
        std::fflush(m_logFile);
    }
}

void Bool_Engine::LogTextPair(const char* first, const char* second)
{
    if (m_logFile != nullptr)
    {
        std::fprintf(m_logFile, "%s %s\n", TextOrEmpty(first), TextOrEmpty(second));
        std::fflush(m_logFile);
    }
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
void Bool_Engine::LogValue(const char* format, double value)
{
    if (m_logFile != nullptr && format != nullptr)
    {
        std::fprintf(m_logFile, format, value);
        std::fflush(m_logFile);
    }
}

void Bool_Engine::LogValue(const char* format, Coord value)
{
    if (m_logFile != nullptr && format != nullptr)
    {
        std::fprintf(m_logFile, format, value);
        std::fflush(m_logFile);
    }
}
#pragma GCC diagnostic pop

// ---------------------------------------------------------------------------------------------
// Polygon input.

bool Bool_Engine::BeginInputPolygon(int group)
{
    ActiveEngineScope active(this);
    if (m_inputGraph != nullptr || m_inputIsPath)
    {
        return false;
    }
    if (group != GROUP_A && group != GROUP_B)
    {
        char text[120];
        FormatText(text, sizeof text, "BeginInputPolygon: group %d is neither GROUP_A nor GROUP_B",
                   group);
        EngineError(text, "input error");
        return false;
    }
    Graph* graph = new Graph();
    m_graphList->insbegin(graph);
    m_inputGraph = graph;
    m_inputGroup = group;
    return true;
}

// The product is rounded, not truncated: a user value such as 0.29 gives 2899.9999... in double
// and must become 2900. Every refused point leaves the open polygon as it was.
bool Bool_Engine::AddInputPoint(double x, double y)
{
    ActiveEngineScope active(this);
    if (m_inputGraph == nullptr && !m_inputIsPath)
    {
        return false;
    }
    char text[200];
    if (!GridSettingsUsable(m_GRID, m_DGRID))
    {
        FormatText(text, sizeof text,
                   "AddInputPoint: point (%s, %s) refused: m_GRID = %lld and m_DGRID = %s "
                   "cannot convert it",
                   ValueText(x).text, ValueText(y).text, m_GRID, ValueText(m_DGRID).text);
        EngineError(text, "input error");
        return false;
    }
    if (!std::isfinite(x) || !std::isfinite(y))
    {
        FormatText(text, sizeof text,
                   "AddInputPoint: point (%s, %s) refused: a coordinate is not finite",
                   ValueText(x).text, ValueText(y).text);
        EngineError(text, "input error");
        return false;
    }
    const double gridX = std::round(InGridUnits(m_GRID, x, m_DGRID));
    const double gridY = std::round(InGridUnits(m_GRID, y, m_DGRID));
    if (!CoordFits(gridX) || !CoordFits(gridY))
    {
        FormatText(text, sizeof text,
                   "AddInputPoint: point (%s, %s) refused: its grid value (%s, %s) lies outside "
                   "+-%lld",
                   ValueText(x).text, ValueText(y).text, ValueText(gridX).text,
                   ValueText(gridY).text, VOSTA_MAX_COORD);
        EngineError(text, "input error");
        return false;
    }
    if (m_inputIsPath)
    {
        const LPoint point(static_cast<Coord>(gridX), static_cast<Coord>(gridY));
        if (m_paths.back().empty() || m_paths.back().back() != point)
        {
            m_paths.back().push_back(point);
        }
        return true;
    }
    // The polygon's links are counted in an int; beyond this no operation could take it anyway.
    if (m_inputGraph->LinkCount() >= MAX_BOOLEAN_POINTS)
    {
        FormatText(text, sizeof text,
                   "AddInputPoint: point (%s, %s) refused: the polygon has %lld points, the most "
                   "an operation takes",
                   ValueText(x).text, ValueText(y).text, MAX_BOOLEAN_POINTS);
        EngineError(text, "input error");
        return false;
    }
    Node* node = new Node(static_cast<Coord>(gridX), static_cast<Coord>(gridY));
    if (m_inputFirstNode == nullptr)
    {
        m_inputFirstNode = node;
    }
    else
    {
        m_inputGraph->AddLink(m_inputLastNode, node);
    }
    m_inputLastNode = node;
    return true;
}

// A polygon of fewer than two points cannot form a link (its only node would be joined to
// itself), so it is dropped entirely: graph, node and input state.
bool Bool_Engine::EndInputPolygon()
{
    ActiveEngineScope active(this);
    if (m_inputGraph == nullptr)
    {
        return false;
    }
    Graph* graph = m_inputGraph;
    if (m_inputFirstNode == nullptr || m_inputFirstNode == m_inputLastNode)
    {
        const int points = m_inputFirstNode == nullptr ? 0 : 1;
        RemoveGraphFromList(m_graphList, graph);
        delete graph;
        delete m_inputFirstNode;
        m_inputGraph = nullptr;
        m_inputFirstNode = nullptr;
        m_inputLastNode = nullptr;
        char text[120];
        FormatText(text, sizeof text,
                   "EndInputPolygon: polygon with %d point(s) dropped, it needs at least 2",
                   points);
        EngineError(text, "input error");
        return false;
    }
    graph->AddLink(m_inputLastNode, m_inputFirstNode);
    graph->SetGroup(m_inputGroup);
    m_inputGraph = nullptr;
    m_inputFirstNode = nullptr;
    m_inputLastNode = nullptr;
    return true;
}

// The points of an open path are kept as grid points in m_paths, its last entry while open.
bool Bool_Engine::BeginInputPath()
{
    ActiveEngineScope active(this);
    if (m_inputGraph != nullptr || m_inputIsPath)
    {
        return false;
    }
    m_paths.emplace_back();
    m_inputIsPath = true;
    return true;
}

bool Bool_Engine::EndInputPath()
{
    ActiveEngineScope active(this);
    if (!m_inputIsPath)
    {
        return false;
    }
    m_inputIsPath = false;
    const std::size_t points = m_paths.back().size();
    if (points < 2)
    {
        m_paths.pop_back();
        char text[120];
        FormatText(text, sizeof text,
                   "EndInputPath: path with %d distinct point(s) dropped, it needs at least 2",
                   static_cast<int>(points));
        EngineError(text, "input error");
        return false;
    }
    return true;
}

bool Bool_Engine::BufferPaths(PathCap cap)
{
    ActiveEngineScope active(this);
    if (m_inputGraph != nullptr || m_inputIsPath || m_resultGraph != nullptr)
    {
        return false;
    }
    const unsigned code = static_cast<unsigned>(cap);
    if (code > 2U)
    {
        char text[120];
        FormatText(text, sizeof text, "BufferPaths: cap %d is none of the three end shapes",
                   static_cast<int>(cap));
        EngineError(text, "setting error");
        return false;
    }
    if (!SettingsUsable())
    {
        return false;
    }
    if (m_paths.empty())
    {
        return true;
    }
    long long points = 0;
    for (const std::vector<LPoint>& path : m_paths)
    {
        points += static_cast<long long>(path.size());
    }
    if (!SizeUsable("BufferPaths", points, true))
    {
        return false;
    }
    const int errorsBefore = m_errorCount;
    std::vector<std::vector<LPoint>> paths;
    paths.swap(m_paths);
    m_graphList->BufferPaths(paths, static_cast<PathCap>(code));
    return m_errorCount == errorsBefore;
}

// ---------------------------------------------------------------------------------------------
// Operation dispatch.

// The code is taken as unsigned at once, so a negative value counts as above 7. An operation
// reports the errors it survives through EngineError; the count before and after tells whether
// it did. While a polygon is open or a result is being read the graph list is in use, so the
// call is refused.
bool Bool_Engine::ExecuteOperation(Operation op)
{
    ActiveEngineScope active(this);
    const unsigned code = static_cast<unsigned>(op);
    if (code > 7U)
    {
        EngineFatal("Wrong operation", "Command Error");
    }
    if (m_inputGraph != nullptr || m_inputIsPath || m_resultGraph != nullptr)
    {
        return false;
    }
    if (!SettingsUsable())
    {
        return false;
    }
    const bool offset = code == OPER_CORRECTION || code == OPER_MAKERING;
    if (!SizeUsable("ExecuteOperation", PointsInGraphs(m_graphList), offset))
    {
        return false;
    }
    const int errorsBefore = m_errorCount;
    switch (static_cast<Operation>(code))
    {
        case OPER_OR:
        case OPER_AND:
        case OPER_EXOR:
        case OPER_A_SUB_B:
        case OPER_B_SUB_A:
            m_graphList->PerformBoolean(static_cast<int>(code));
            break;
        case OPER_CORRECTION:
            m_graphList->CorrectGraphs();
            break;
        case OPER_SMOOTHEN:
            m_graphList->SmoothenGraphs(InternalSmoothAber());
            break;
        case OPER_MAKERING:
            m_graphList->MakeRings();
            break;
    }
    return m_errorCount == errorsBefore;
}

// ---------------------------------------------------------------------------------------------
// Result output.

// Graphs without links are dropped; a graph that is not one closed contour (the walk could not
// read it) is reported and dropped as well. A second call before EndResultPolygon starts on the
// same graph again.
bool Bool_Engine::BeginResultPolygon()
{
    ActiveEngineScope active(this);
    if (m_inputGraph != nullptr || m_inputIsPath)
    {
        return false;
    }
    m_resultGraph = nullptr;
    m_resultLink = nullptr;
    m_resultNode = nullptr;
    m_resultPointCount = 0;
    m_resultPointIndex = 0;
    if (!m_graphList->empty() && !GridSettingsUsable(m_GRID, m_DGRID))
    {
        char text[160];
        FormatText(text, sizeof text,
                   "BeginResultPolygon: m_GRID = %lld and m_DGRID = %s cannot convert results",
                   m_GRID, ValueText(m_DGRID).text);
        EngineError(text, "output error");
        return false;
    }
    while (!m_graphList->empty())
    {
        Graph* graph = m_graphList->frontitem();
        if (graph->LinkCount() == 0)
        {
            m_graphList->removehead();
            delete graph;
            continue;
        }
        if (!IsSingleClosedContour(graph))
        {
            char text[160];
            FormatText(text, sizeof text,
                       "BeginResultPolygon: a result graph of %d links is not one closed "
                       "contour; it is dropped",
                       graph->LinkCount());
            m_graphList->removehead();
            delete graph;
            EngineError(text, "output error");
            continue;
        }
        m_resultGraph = graph;
        m_resultLink = graph->FirstLink();
        m_resultNode = m_resultLink->GetBeginNode();
        m_resultPointCount = graph->LinkCount();
        m_resultPointIndex = 0;
        return true;
    }
    return false;
}

bool Bool_Engine::NextResultPoint()
{
    ActiveEngineScope active(this);
    if (m_resultGraph == nullptr)
    {
        return false;
    }
    if (m_resultPointIndex == 0)
    {
        m_resultPointIndex = 1;
        return true;
    }
    if (m_resultPointIndex >= m_resultPointCount)
    {
        return false;
    }
    // The graph was checked by BeginResultPolygon; the step still refuses a node without two
    // links, in case the caller changed the graph since.
    if (!StepAlongContour(m_resultNode, m_resultLink))
    {
        m_resultPointIndex = m_resultPointCount;
        return false;
    }
    ++m_resultPointIndex;
    return true;
}

// Integer division first: the extra m_GRID resolution is cut off toward zero.
double Bool_Engine::ResultPointX()
{
    if (m_resultGraph == nullptr || m_resultPointIndex == 0 || !GridSettingsUsable(m_GRID, m_DGRID))
    {
        return 0.0;
    }
    return static_cast<double>(m_resultNode->XCoord() / m_GRID) / m_DGRID;
}

double Bool_Engine::ResultPointY()
{
    if (m_resultGraph == nullptr || m_resultPointIndex == 0 || !GridSettingsUsable(m_GRID, m_DGRID))
    {
        return 0.0;
    }
    return static_cast<double>(m_resultNode->YCoord() / m_GRID) / m_DGRID;
}

bool Bool_Engine::ResultPointInHole()
{
    if (m_resultGraph == nullptr || m_resultPointIndex == 0)
    {
        return false;
    }
    return m_resultLink->GetInHole();
}

bool Bool_Engine::ResultPointOnBridge()
{
    if (m_resultGraph == nullptr || m_resultPointIndex == 0)
    {
        return false;
    }
    return m_resultLink->GetBridge();
}

void Bool_Engine::EndResultPolygon()
{
    ActiveEngineScope active(this);
    if (m_resultGraph == nullptr)
    {
        return;
    }
    RemoveGraphFromList(m_graphList, m_resultGraph);
    delete m_resultGraph;
    m_resultGraph = nullptr;
    m_resultLink = nullptr;
    m_resultNode = nullptr;
    m_resultPointCount = 0;
    m_resultPointIndex = 0;
}
