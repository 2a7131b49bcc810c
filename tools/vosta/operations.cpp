/*
 * Turns the words of the command line into a checked command and holds the code that runs each
 * operation. ParseCommand looks the first word up with FindOperation in a constant table and
 * checks the remaining words against the row it finds. The row's function pointer, run, leads to
 * one of two runners: one hands two polygon sets to the Boolean call, the other hands one set and
 * a distance to the offset, ring or smoothing call. Both build the library's options from the job
 * with ValueOptions.
 */
#include "operations.h"

#include "errors.h"
#include "options.h"

namespace vosta::tool
{

namespace
{

// Dereferences both job.a and job.b, so a job for a two-file operation must have both pointers
// set.
vosta::PolygonSet RunOnTwoFiles(const OperationInfo& info, const Job& job)
{
    const vosta::Options options = ValueOptions(job.settings, job.rule, job.log);
    return RunValueCall(
        "the operation '" + std::string(info.name) + "'",
        [&] { return vosta::Boolean(BooleanOf(info.operation), *job.a, *job.b, options); });
}

/// The value interface unites the polygons first (so that overlapping polygons act as one and
/// the fill rule has its meaning), and unites the result again where its polygons may overlap
/// (grow and ring).
vosta::PolygonSet RunOnUnitedFile(const OperationInfo& info, const Job& job)
{
    const vosta::Options options = ValueOptions(job.settings, job.rule, job.log);
    const double amount = job.amount;
    return RunValueCall("the operation '" + std::string(info.name) + "'",
                        [&]
                        {
                            // Offset takes a signed distance, and the row's factor gives the sign:
                            // with an amount of 5, grow passes 5 and shrink passes -5. MakeRing
                            // and Smooth get the amount as it stands, so the factors in their rows
                            // play no part here.
                            switch (info.operation)
                            {
                                case OPER_MAKERING:
                                    return vosta::MakeRing(*job.a, amount, options);
                                case OPER_SMOOTHEN:
                                    return vosta::Smooth(*job.a, amount, options);
                                default:
                                    return vosta::Offset(*job.a, amount * info.factor, options);
                            }
                        });
}

// A ring of width 0 has no area; the other operations leave the polygons as they are. Grown
// polygons and rings of neighbouring polygons may overlap.
const OperationInfo kOperations[] = {
    // name, alias, operation, binary, formula, factor, zero, smooth, unite, run
    {"or", "union", OPER_OR, true, "A or B", 0.0, false, false, false, RunOnTwoFiles},
    {"and", "intersection", OPER_AND, true, "A and B", 0.0, false, false, false, RunOnTwoFiles},
    {"xor", "exor", OPER_EXOR, true, "A xor B", 0.0, false, false, false, RunOnTwoFiles},
    {"a-b", "difference", OPER_A_SUB_B, true, "A - B", 0.0, false, false, false, RunOnTwoFiles},
    {"b-a", "", OPER_B_SUB_A, true, "B - A", 0.0, false, false, false, RunOnTwoFiles},
    {"grow", "", OPER_CORRECTION, false, "", 1.0, true, false, true, RunOnUnitedFile},
    {"shrink", "", OPER_CORRECTION, false, "", -1.0, true, false, false, RunOnUnitedFile},
    {"smooth", "", OPER_SMOOTHEN, false, "", 0.0, true, true, false, RunOnUnitedFile},
    {"ring", "", OPER_MAKERING, false, "", 0.5, false, false, true, RunOnUnitedFile},
};

}  // namespace

const OperationInfo* FindOperation(const std::string& word)
{
    for (const OperationInfo& info : kOperations)
    {
        // Rows without an alias hold an empty string there. Without the test for it, an empty word
        // would match the first such row, b-a.
        if (word == info.name || (info.alias[0] != '\0' && word == info.alias))
        {
            return &info;
        }
    }
    return nullptr;
}

Command ParseCommand(const std::vector<std::string>& positional)
{
    if (positional.empty())
    {
        throw UsageError{"no operation given"};
    }
    Command command;
    command.word = positional[0];
    command.info = FindOperation(command.word);
    if (command.info == nullptr)
    {
        throw UsageError{"unknown operation '" + command.word + "'"};
    }
    const std::string& op = command.word;
    command.files.assign(positional.begin() + 1, positional.end());
    // Both kinds of operation need exactly two words after the name, so one count serves both and
    // guarantees that files[0] exists below.
    if (command.files.size() != 2)
    {
        throw UsageError{"'" + op + "' takes " +
                         (command.info->binary ? "two files" : "a distance and one file")};
    }
    if (!command.info->binary)
    {
        command.amountText = command.files[0];
        command.files.erase(command.files.begin());
        command.amount = ParseDouble(command.amountText, "the distance of '" + op + "'");
        const bool zeroAllowed = command.info->zeroAllowed;
        // For "grow 2.5 in.wkt" the amount is 2.5 and in.wkt is the one file left. A negative
        // distance gets this far because IsOption does not take "-2.5" for an option; NaN and
        // infinity were already refused by ParseDouble.
        if (command.amount < 0.0 || (command.amount == 0.0 && !zeroAllowed) ||
            command.amount > kMaxUserValue)
        {
            throw UsageError{"the distance of '" + op + "' must be " +
                             (zeroAllowed ? "0 or more" : "greater than 0") +
                             " and at most 1e15, not '" + command.amountText + "'"};
        }
    }
    // One-file operations have a single entry left by now, so this can only catch two-file
    // operations.
    if (command.files.size() == 2 && command.files[0] == "-" && command.files[1] == "-")
    {
        throw UsageError{"only one input can be read from the standard input"};
    }
    return command;
}

}  // namespace vosta::tool
