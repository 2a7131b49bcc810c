// Stub definitions; replaced by the real engine shortly.
#include "engine.h"

#include "graph_list.h"

Bool_Engine* g_ActiveEngine = nullptr;

void EngineFatal(const char* text, const char* caption) { throw Bool_Engine_Error(text, caption, 9, 1); }
void EngineError(const char*, const char*) {}
void EngineInfo(const char*) {}
std::FILE* OpenPlainFile(const char*, bool) { return nullptr; }

Bool_Engine_Error::Bool_Engine_Error(const char*, const char*, int severity, int fatal)
    : _description(nullptr), _caption(nullptr), _severity(severity), _fatal(fatal)
{
}
Bool_Engine_Error::Bool_Engine_Error(const Bool_Engine_Error& other)
    : _description(nullptr), _caption(nullptr), _severity(other._severity), _fatal(other._fatal)
{
}
Bool_Engine_Error& Bool_Engine_Error::operator=(const Bool_Engine_Error&) { return *this; }
Bool_Engine_Error::~Bool_Engine_Error() {}

Bool_Engine::Bool_Engine() : Bool_Engine(true) {}
Bool_Engine::Bool_Engine(bool)
    : m_logging(false), m_graphList(new GraphList), m_USEWINDING(false), m_TOLERANCE(0.0),
      m_inputGraph(nullptr), m_inputLastNode(nullptr), m_inputFirstNode(nullptr), m_logFile(nullptr)
{
    g_ActiveEngine = this;
}
Bool_Engine::~Bool_Engine() { delete m_graphList; }
void Bool_Engine::MakeCurrent() { g_ActiveEngine = this; }
void Bool_Engine::ReportInfo(const char*) {}
void Bool_Engine::ReportFatal(const char*, const char*) {}
void Bool_Engine::ReportError(const char*, const char*) {}
void Bool_Engine::ConfigureMarge(double) {}
void Bool_Engine::ConfigureRoundFactor(double) {}
void Bool_Engine::ConfigureDGrid(double) {}
void Bool_Engine::ConfigureGrid(Coord) {}
void Bool_Engine::ConfigureCorrectionAber(double) {}
void Bool_Engine::ConfigureCorrectionFactor(double) {}
void Bool_Engine::ConfigureSmoothAber(double) {}
void Bool_Engine::ConfigureMaxLineMerge(double) {}
void Bool_Engine::ConfigureUseWinding(bool) {}
void Bool_Engine::ConfigureMargeFromInternal(Coord) {}
Coord Bool_Engine::InternalMarge() const { return 0; }
double Bool_Engine::InternalCorrectionAber() const { return 0.0; }
double Bool_Engine::InternalCorrectionFactor() const { return 0.0; }
double Bool_Engine::InternalSmoothAber() const { return 0.0; }
Coord Bool_Engine::InternalMaxLineMerge() const { return 0; }
void Bool_Engine::EnableLog(bool) {}
void Bool_Engine::LogText(const char*) {}
void Bool_Engine::LogTextPair(const char*, const char*) {}
void Bool_Engine::LogValue(const char*, double) {}
void Bool_Engine::LogValue(const char*, Coord) {}
bool Bool_Engine::BeginInputPolygon(int) { return false; }
bool Bool_Engine::AddInputPoint(double, double) { return false; }
bool Bool_Engine::EndInputPolygon() { return false; }
bool Bool_Engine::ExecuteOperation(Operation) { return false; }
bool Bool_Engine::BeginResultPolygon() { return false; }
bool Bool_Engine::NextResultPoint() { return false; }
double Bool_Engine::ResultPointX() { return 0.0; }
double Bool_Engine::ResultPointY() { return 0.0; }
bool Bool_Engine::ResultPointInHole() { return false; }
bool Bool_Engine::ResultPointOnBridge() { return false; }
void Bool_Engine::EndResultPolygon() {}
bool Bool_Engine::SettingsUsable() { return false; }
