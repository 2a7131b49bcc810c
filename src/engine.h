// The engine facade: settings, log, reports, polygon input, operation dispatch and result output.
//
// Ownership: a Bool_Engine owns its GraphList, which owns every Graph in it (input polygons before
// an operation, result polygons after it). The log file is open from construction until
// EnableLog(false) or destruction.
//
// Units: callers give doubles in user units. On input a value v becomes the grid value
// round(m_GRID * v * m_DGRID); on output a grid value g becomes (double)(g / m_GRID) / m_DGRID with
// the integer division truncating toward zero.
//
// Safe range: every grid coordinate must satisfy |c| <= VOSTA_MAX_COORD (see point.h). The engine
// forms differences of two coordinates, sums of a coordinate and a margin and, for ordering links
// by length, squared lengths (computed in 128 bits); with |c| <= 2^60 none of these can overflow a
// signed 64-bit value. AddInputPoint refuses points outside that range.
//
// Failures: fatal conditions throw Bool_Engine_Error after a report through ReportFatal; errors an
// operation survives go through ReportError and make ExecuteOperation return false.
//
// Threads: one engine is used by one thread at a time; a process may hold any number of engines,
// in one thread or in many. Every public call that runs engine code makes its engine the active
// one (g_ActiveEngine) for the duration of the call and restores the previous one afterwards, also
// when an exception leaves the call; the active engine, the shared node iterator and the beam
// record pool are per thread. So engines in different threads never share state, and engines
// used alternately in one thread each see only their own settings, graphs and errors. Code that
// works on an engine's graphs directly (through GetGraphList) calls MakeCurrent first.
#ifndef VOSTA_ENGINE_H
#define VOSTA_ENGINE_H

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "point.h"

class GraphList;
class Graph;
class Node;
class VostaLink;

/// The operations that ExecuteOperation dispatches. The underlying type is fixed, so that every
/// int is a value of the type and a wrong code reaches the dispatch's check defined.
enum Operation : int
{
    OPER_OR = 0,
    OPER_AND = 1,
    OPER_EXOR = 2,
    OPER_A_SUB_B = 3,
    OPER_B_SUB_A = 4,
    OPER_CORRECTION = 5,
    OPER_SMOOTHEN = 6,
    OPER_MAKERING = 7
};

/// End shapes of buffered open paths (Bool_Engine::BufferPaths).
enum PathCap
{
    /// Square across the end point.
    PATH_CAP_BUTT = 0,
    /// Square, reaching the distance beyond the end point.
    PATH_CAP_SQUARE = 1,
    /// Half circle around the end point: two quarter arcs, each of at most six chords within
    /// m_CORRECTIONABER of the circle where six suffice.
    PATH_CAP_ROUND = 2
};

/// The two operand groups.
enum GroupType
{
    GROUP_A = 0,
    GROUP_B = 1
};

/// The one exception type of the engine. Texts are owned buffers of 200 characters; longer texts
/// are cut. what() is the description, except for the error a fatal report throws: its description
/// stays " Fatal Error", and what() tells the report's caption and text ("Command Error: Wrong
/// operation").
class Bool_Engine_Error : public std::exception
{
public:
    Bool_Engine_Error(const char* description, const char* caption, int severity, int fatal);
    /// As above, with message as the text of what() (the description when message is null).
    Bool_Engine_Error(const char* description, const char* caption, int severity, int fatal,
                      const char* message);
    Bool_Engine_Error(const Bool_Engine_Error& other);
    Bool_Engine_Error& operator=(const Bool_Engine_Error& other);
    ~Bool_Engine_Error();

    const char* Description() const { return _description; }
    const char* Caption() const { return _caption; }
    int Severity() const { return _severity; }
    int FatalFlag() const { return _fatal; }
    const char* what() const noexcept override;

    static const int TEXT_SIZE = 200;

private:
    char* _description;
    char* _caption;
    int _severity;
    int _fatal;
    std::string _message;  // empty: what() is the description
};

class Bool_Engine;

/// The engine through which every part of the system reads its settings and reports, one per
/// thread. Set by the engine's constructor (unless another engine's call is running on the thread)
/// and by MakeCurrent, and for the duration of every public call that runs engine code; reset to
/// null when that engine is deleted, so that no report reaches a deleted engine.
extern thread_local Bool_Engine* g_ActiveEngine;

/// Fatal report through the active engine: ReportFatal, and a throw of Bool_Engine_Error(" Fatal
/// Error", "Fatal Error", 9, 1) even when an overriding ReportFatal returned or no engine exists.
/// Engine code uses this instead of calling ReportFatal directly.
[[noreturn]] void EngineFatal(const char* text, const char* caption);
/// Survivable error through the active engine: counted (ExecuteOperation then returns false) and
/// reported through ReportError. Engine code uses this instead of calling ReportError directly.
void EngineError(const char* text, const char* caption);
/// Progress text through the active engine's ReportInfo (nothing when there is no engine).
void EngineInfo(const char* text);

/// Opens a file with a fixed name in the current directory for writing ("w") or appending ("a"),
/// without following a symbolic link and only when it is (or becomes) a regular file. Returns null
/// otherwise. Used for the log and the dump files.
std::FILE* OpenPlainFile(const char* name, bool append);

class Bool_Engine
{
public:
    /// The settings of a new engine, in user units (the grid factors excepted).
    static constexpr double DEFAULT_DGRID = 1e6;
    static constexpr Coord DEFAULT_GRID = 1;
    static constexpr double DEFAULT_MARGE = 2.5e-6;
    static constexpr double DEFAULT_CORRECTIONFACTOR = 0.0;
    static constexpr double DEFAULT_CORRECTIONABER = 1e-3;
    static constexpr double DEFAULT_ROUNDFACTOR = 1.5;
    static constexpr double DEFAULT_SMOOTHABER = 1e-3;
    static constexpr double DEFAULT_MAXLINEMERGE = 1e6;
    /// Megabytes that one operation may need at its peak (ConfigureMaxMemory): 32 GiB, room for a
    /// boolean of 10^8 points or a correction of 10^7.
    static constexpr double DEFAULT_MAXMEMORY = 32768.0;

    /// The most points (input vertices, counted as the links of the polygons; the points of the
    /// open paths) that one operation takes. The engine's lists count their links in an int, and an
    /// operation adds links (the pieces of the crossings, the bridges to holes, the outlines of a
    /// correction): these bounds leave room for them below 2^31.
    static constexpr long long MAX_BOOLEAN_POINTS = 1LL << 30;
    static constexpr long long MAX_OFFSET_POINTS = 1LL << 27;

    /// Bytes per point that an operation needs at its peak, as measured from 10^5 to 10^7 points:
    /// a boolean or smoothing about 240 (the graphs themselves; the sweeps and indexes of the
    /// preparation stay below them), a correction or ring up to 1830 (an arc at every corner).
    /// Inputs of fewer points need up to twice as much per point. Crossings add two links each as
    /// they arise, so the estimate of a run, points times this, is what it needs at least.
    static constexpr double PEAK_BYTES_PER_BOOLEAN_POINT = 256.0;
    static constexpr double PEAK_BYTES_PER_OFFSET_POINT = 2048.0;

    /// Becomes the active engine of the thread (unless a call of another engine is running on it,
    /// as in a report callback), creates an empty graph list and opens "vosta.log". The settings
    /// start at the DEFAULT_ values, which need no log line.
    Bool_Engine();
    /// Closes the log and deletes every remaining graph. Virtual so that a derived engine can be
    /// deleted through a pointer to this class.
    virtual ~Bool_Engine();

    /// As the default constructor, but opens the log only when openLog is true (for programs that
    /// must not write "vosta.log" unless asked to).
    explicit Bool_Engine(bool openLog);

    Bool_Engine(const Bool_Engine&) = delete;
    Bool_Engine& operator=(const Bool_Engine&) = delete;

    /// Makes this engine g_ActiveEngine.
    void MakeCurrent();

    // Reports (virtual in this order: ReportInfo, ReportFatal, ReportError).
    /// Progress text: standard output, then the log.
    virtual void ReportInfo(const char* text);
    /// "FATAL ERROR: " report on the console and in the log, then throws Bool_Engine_Error.
    virtual void ReportFatal(const char* text, const char* caption);
    /// The same output as ReportFatal, then returns.
    virtual void ReportError(const char* text, const char* caption);

    // Setters: each stores its value and writes one log line.
    void ConfigureMarge(double marge);
    void ConfigureRoundFactor(double roundfactor);
    void ConfigureDGrid(double dgrid);
    void ConfigureGrid(Coord grid);
    void ConfigureCorrectionAber(double aber);
    void ConfigureCorrectionFactor(double factor);
    void ConfigureSmoothAber(double aber);
    void ConfigureMaxLineMerge(double maxline);
    void ConfigureUseWinding(bool usewinding);
    /// The memory one operation may need at its peak, in megabytes (infinity: no limit). An
    /// operation whose estimate (points times PEAK_BYTES_PER_..._POINT) lies above it is refused
    /// before it starts, with a "size error" report, and leaves the graphs as they are.
    void ConfigureMaxMemory(double megabytes);
    /// m_MARGE = (double)(m / m_GRID) / m_DGRID; no log line.
    void ConfigureMargeFromInternal(Coord m);

    // Getters.
    double MargeSetting() const { return m_MARGE; }
    Coord GridSetting() const { return m_GRID; }
    double DGridSetting() const { return m_DGRID; }
    double CorrectionAberSetting() const { return m_CORRECTIONABER; }
    double CorrectionFactorSetting() const { return m_CORRECTIONFACTOR; }
    double SmoothAberSetting() const { return m_SMOOTHABER; }
    double MaxLineMergeSetting() const { return m_MAXLINEMERGE; }
    double RoundFactorSetting() const { return m_ROUNDFACTOR; }
    bool UseWindingSetting() const { return m_USEWINDING; }
    double MaxMemorySetting() const { return m_MAXMEMORY; }
    double ToleranceSetting() const { return m_TOLERANCE; }

    // Derived values in grid units: (double)m_GRID * setting * m_DGRID.
    Coord InternalMarge() const;
    double InternalCorrectionAber() const;
    double InternalCorrectionFactor() const;
    double InternalSmoothAber() const;
    Coord InternalMaxLineMerge() const;

    // Log.
    void EnableLog(bool on);
    void LogText(const char* text);
    void LogTextPair(const char* first, const char* second);
    void LogValue(const char* format, double value);
    void LogValue(const char* format, Coord value);

    // Polygon input (in user units).
    bool BeginInputPolygon(int group);
    bool AddInputPoint(double x, double y);
    bool EndInputPolygon();

    // Open-path input (in user units): a polyline (a circuit trace, a road's centre line) kept
    // apart from the polygons until BufferPaths. Its points go through AddInputPoint, as a
    // polygon's do; repeated consecutive points count once.
    /// Starts an open path; false while a polygon or a path is being entered.
    bool BeginInputPath();
    /// Ends the open path. A path of fewer than two distinct points is dropped and reported
    /// (false).
    bool EndInputPath();
    /// Number of open paths entered and not yet buffered.
    int InputPathCount() const { return static_cast<int>(m_paths.size()); }

    /// Buffers every entered open path by the distance |InternalCorrectionFactor()|: the path's
    /// two sides offset with the joins of the correction (a miter point within m_ROUNDFACTOR
    /// times the distance of the vertex, else an arc within m_CORRECTIONABER), its ends shaped by
    /// cap. The buffers of all paths are united and appended to the graph list as result
    /// polygons (outer contours clockwise, holes bridged), behind whatever polygons it holds,
    /// which stay as they are; the paths are used up. Returns false, and buffers nothing, when
    /// the call is out of place (an input open), the settings cannot be used, the distance is
    /// below one grid unit or the buffers would leave the safe coordinate range; also when the
    /// operation reported an error, or when the paths hold more points than it can take (as
    /// ExecuteOperation's correction). With no paths entered it does nothing and returns true.
    bool BufferPaths(PathCap cap);

    /// Runs one operation on the graph list. Returns false when the call was out of place, the
    /// settings cannot be used, the input is larger than the operation can take (more points than
    /// MAX_BOOLEAN_POINTS or MAX_OFFSET_POINTS, or an estimated peak above m_MAXMEMORY: refused
    /// before anything runs, the graphs unchanged) or the operation reported an error; throws for
    /// a code above 7.
    bool ExecuteOperation(Operation op);

    // Result output (in user units).
    bool BeginResultPolygon();
    bool NextResultPoint();
    double ResultPointX();
    double ResultPointY();
    bool ResultPointInHole();
    bool ResultPointOnBridge();
    void EndResultPolygon();

    /// The graph list (input polygons, then results). Owned by the engine.
    GraphList* GetGraphList() { return m_graphList; }

    /// Number of errors reported through EngineError to this engine since construction.
    int ErrorCount() const { return m_errorCount; }
    /// Counts one reported error; EngineError calls it.
    void NoteError() { ++m_errorCount; }

private:
    bool SettingsUsable();
    /// False, with a "size error" report, when points are more than the operation can take or
    /// its estimated peak lies above m_MAXMEMORY; call names the refused call in the report.
    bool SizeUsable(const char* call, long long points, bool offset);
    /// Deletes the graph list with this engine active.
    void DeleteGraphs();

    bool m_logging;
    GraphList* m_graphList;

    // Defaults for everyday input in user units from about 1e-3 to 1e6: a grid of 1e-6 user units
    // (an extent of 1e6 is then 1e12 grid points, where doubles still resolve a fraction of a
    // grid step), snapping within 2 grid points, arcs and smoothing within 1e-3, no growth.
    double m_MARGE = DEFAULT_MARGE;
    Coord m_GRID = DEFAULT_GRID;
    double m_DGRID = DEFAULT_DGRID;
    double m_CORRECTIONABER = DEFAULT_CORRECTIONABER;
    double m_CORRECTIONFACTOR = DEFAULT_CORRECTIONFACTOR;
    double m_SMOOTHABER = DEFAULT_SMOOTHABER;
    double m_MAXLINEMERGE = DEFAULT_MAXLINEMERGE;
    bool m_USEWINDING;
    double m_TOLERANCE;
    double m_ROUNDFACTOR = DEFAULT_ROUNDFACTOR;
    double m_MAXMEMORY = DEFAULT_MAXMEMORY;

    Graph* m_inputGraph;
    bool m_inputIsPath = false;
    std::vector<std::vector<LPoint>> m_paths;
    Node* m_inputLastNode;
    Node* m_inputFirstNode;
    int m_inputGroup = GROUP_A;

    Graph* m_resultGraph = nullptr;
    VostaLink* m_resultLink = nullptr;
    Node* m_resultNode = nullptr;
    int m_resultPointCount = 0;
    int m_resultPointIndex = 0;

    std::FILE* m_logFile;
    int m_errorCount = 0;
};

#endif  // VOSTA_ENGINE_H
