// tarnvel-check.exe: says of model files whether tarnvel.dll can read them, with the DLL's own
// reader linked in. A console program; dropping files or a folder onto it in the file manager
// runs it in a window of its own, which then stays open until a key is pressed, and a folder
// dropped is searched with its sub-folders.
//   tarnvel-check [-r] [--tga] FILE|FOLDER...
// Exit status: 0 when every file reads (and with --tga, when every BLP texture has its TGA), 2
// when not, 1 for a mistake on the command line or an error of the program itself.
#include <exception>
#include <string>

#include "checker/check_command.h"
#include "program_io/console.h"

using namespace tarnvel;

namespace {

int Check(const std::vector<std::string>& arguments) {
    const CheckProgram program{"tarnvel-check", WriteOut, WriteErr, true, HasOwnConsoleWindow()};
    try {
        return RunCheck(arguments, program);
    } catch (const std::exception& error) {
        WriteErr(program.name + ": " + error.what() + "\n");
    } catch (...) {
        WriteErr(program.name + ": an unknown error\n");
    }
    return kCheckCannotRun;
}

} // namespace

int wmain(int, wchar_t**) {
    const int status = Check(CommandLineArguments());
    FlushOutput(); // every line out before the key wait
    WaitForKeyIfOwnWindow();
    return status;
}
