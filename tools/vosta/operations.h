// The operations of the vosta tool: one table row each, carrying everything that differs between
// them, and the command line's operation words turned into a command.
#pragma once

#include <string>
#include <vector>

#include <vosta/engine.h>
#include <vosta/engine_io.h>
#include <vosta/polygon_set.h>

#include "run_engine.h"

namespace vosta::tool
{

/// What one run of an operation works on.
struct Job
{
    Settings settings;
    const vosta::PolygonSet* a = nullptr;
    const vosta::PolygonSet* b = nullptr;  // empty for operations on one file
    vosta::FillRule rule = vosta::FillRule::Winding;
    double amount = 0.0;  // the distance or width; 0 for operations on two files
    bool log = false;
};

struct OperationInfo;

/// Runs one operation; throws InputError naming the operation on failure.
using OperationRunner = vosta::PolygonSet (*)(const OperationInfo& info, const Job& job);

struct OperationInfo
{
    const char* name;
    const char* alias;  // "" for none
    Operation operation;
    bool binary;              // two files; otherwise a distance and one file
    const char* formula;      // for the picture's legend of an operation on two files
    double factor;            // the engine's correction factor per unit of the distance
    bool zeroAllowed;         // a distance of 0 is accepted
    bool amountIsSmoothAber;  // the distance is the allowed deviation of smoothing
    bool uniteResult;         // the result's polygons may overlap and are united again
    OperationRunner run;
};

/// The row for an operation name or alias, or nullptr.
const OperationInfo* FindOperation(const std::string& word);

/// An operation with its arguments, checked.
struct Command
{
    const OperationInfo* info = nullptr;
    std::string word;  // the operation as typed, for messages
    double amount = 0.0;
    std::string amountText;  // as typed, for messages and the picture
    std::vector<std::string> files;
};

/// The command of the positional arguments (operation first). Throws UsageError for an unknown
/// operation, a wrong number of arguments, a distance out of range or two standard inputs.
Command ParseCommand(const std::vector<std::string>& positional);

}  // namespace vosta::tool
