// The outputs of the vosta tool, written all or nothing: every file goes to a temporary file in
// its own directory, and the temporary files are renamed into place only after all of them were
// written. An output that names an existing device or pipe is written into directly, before any
// rename, once everything else has been prepared.
#pragma once

#include <string>
#include <vector>

namespace vosta::tool
{

/// One output: the text for the file at path, or for the standard output when toStdout is set
/// (path then only names it in messages).
struct OutputFile
{
    std::string path;
    std::string text;
    bool toStdout = false;
};

/// Writes every output, the standard output last; on failure throws InputError and leaves every
/// existing file as it was and no temporary file behind (a direct write into a device that
/// failed half-way excepted).
void WriteOutputs(const std::vector<OutputFile>& outputs);

/// True when the two paths name one file, also one that does not exist yet ("x" and "./x"), or
/// two links to one file.
bool SameFile(const std::string& a, const std::string& b);

}  // namespace vosta::tool
