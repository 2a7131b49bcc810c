// List and iterator error reports, and the shared node iterator.
#include "linked_list.h"

#include <cstdio>
#include <exception>

#include "engine.h"
#include "link.h"

namespace
{
// Turns the fault codes raised by lists and iterators into text and passes it to the engine. Each
// side has its own table but shares the numbering, so a code absent from one table reads
// "unhandled error" there. Both entry points end in one fatal formatter, while destructor faults
// take a path that can return.
const int kListMessageSize = 100;

// Code 7 has no case here: a list's own edits need zero iterators, an iterator's edits allow one,
// itself (code 6).
const char* IterMessage(int code)
{
    switch (code)
    {
        case 0:
            return "";
        case 1:
            return "no list attached";
        case 2:
            return "no list on other iter";
        case 3:
            return "iter not allowed on other list";
        case 4:
            return "same list not allowed";
        case 5:
            return "must be same list";
        case 6:
            return "more then one iter";
        case 8:
            return "iter at root";
        case 9:
            return "no item at current";
        case 10:
            return "no next after current";
        case 11:
            return "no prev before current";
        case 12:
            return "list is empty";
        case 13:
            return "not allowed";
        case 14:
            return "to much iters deleted";
        default:
            return "unhandled error";
    }
}

const char* ListMessage(int code)
{
    switch (code)
    {
        case 0:
            return "";
        case 1:
            return "no list attached";
        case 3:
            return "iter not allowed on other list";
        case 4:
            return "same list not allowed";
        case 7:
            return "more then zero iter";
        case 12:
            return "list is empty";
        default:
            return "unhandled error";
    }
}

// Prefix, label and message without separators; snprintf cuts a text that does not fit.
[[noreturn]] void ReportListFault(const char* prefix, const char* label, const char* message)
{
    char text[kListMessageSize];
    // Label "insend()" with list code 7 gives "DL_List<Dtype>::insend()more then zero iter".
    std::snprintf(text, sizeof text, "%s%s%s", prefix, label ? label : "", message);
    // Must leave by throwing: returning from a [[noreturn]] function is undefined.
    EngineFatal(text, "list error");
}
}  // namespace

void DL_ListError(const char* label, int code)
{
    ReportListFault("DL_List<Dtype>::", label, ListMessage(code));
}

void DL_IterError(const char* label, int code)
{
    ReportListFault("DL_Iter<Dtype>::", label, IterMessage(code));
}

void DL_DestructorError(const char* text)
{
    // A throw while another exception unwinds the stack would end the program.
    if (std::uncaught_exceptions() > 0)
    {
        EngineError(text, "list error");
        return;
    }
    EngineFatal(text, "list error");
}

// Starts free on each thread; a user must call Unattach when done, or the next Attach reports code
// 13.
thread_local DL_Iter<VostaLink> g_NodeLinkIter;
