/*
 * Runs a program to its end for the tests, sending its standard output and error to files in a
 * temporary folder, and returns its exit status and the text of both files. run_program sets up
 * the file paths, run_to_end starts the process and waits for it in a way specific to each
 * platform, and console_text undoes the C runtime's CRLF translation on Windows before the text is
 * returned.
 */
#include "run_program.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "console/utf8.h"
#include "temp_folder.h"

namespace fs = std::filesystem;

namespace {

#ifdef _WIN32

// Converts through path_from_utf8, so each UTF-8 argument reaches CreateProcessW as a wide string.
std::wstring wide(const std::string& utf8) {
    return path_from_utf8(utf8).native();
}

// One argument as the C runtime reads it back: quoted when it holds blanks or quotes, with the
// backslashes before a quote doubled.
std::wstring quoted(const std::wstring& argument) {
    // An empty argument is still quoted, since without quotes it would vanish from the command
    // line.
    if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos) {
        return argument;
    }
    std::wstring text = L"\"";
    // Backslashes are counted rather than copied, because how many to write depends on what
    // follows. Before a quote they double and one more escapes the quote (2n+1); anywhere else
    // they stay n. For example, a\"b becomes "a\\\"b".
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        text.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        text += c;
    }
    text.append(2 * backslashes, L'\\');
    return text + L"\"";
}

// A file the started program writes into, inherited as one of its standard handles.
HANDLE inheritable_output(const fs::path& path) {
    // bInheritHandle marks the handle as one a child can receive; CreateProcessW passes it on
    // because its own inherit argument is TRUE.
    SECURITY_ATTRIBUTES inherit{.nLength = sizeof(SECURITY_ATTRIBUTES),
                                .lpSecurityDescriptor = nullptr,
                                .bInheritHandle = TRUE};
    // CREATE_ALWAYS empties any existing file, so each run captures only its own output.
    return ::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
}

int run_to_end(const fs::path& program, const std::vector<std::string>& arguments,
               const fs::path& folder, const fs::path& out, const fs::path& err) {
    // The program path is also passed on its own, but the child reads its argv[0] from this line,
    // so the program comes first.
    std::wstring command_line = quoted(program.native());
    for (const std::string& argument : arguments) {
        command_line += L" " + quoted(wide(argument));
    }
    const HANDLE out_handle = inheritable_output(out);
    const HANDLE err_handle = inheritable_output(err);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    // STARTF_USESTDHANDLES makes the child take these three handles, with no valid handle for
    // standard input.
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = INVALID_HANDLE_VALUE;
    startup.hStdOutput = out_handle;
    startup.hStdError = err_handle;
    PROCESS_INFORMATION process{};
    // command_line.data() is passed as a writable buffer because the wide version of
    // CreateProcessW may change it.
    const bool started = ::CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr,
                                          TRUE, 0, nullptr, folder.c_str(), &startup, &process);
    ::CloseHandle(out_handle);
    ::CloseHandle(err_handle);
    // The parent's copies of both handles are closed whether or not the start worked. 127 then
    // stands for "not started", the same value the POSIX child exits with when it cannot exec.
    if (!started) {
        return 127;
    }
    ::WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 0;
    ::GetExitCodeProcess(process.hProcess, &status);
    ::CloseHandle(process.hProcess);
    ::CloseHandle(process.hThread);
    return static_cast<int>(status);
}

// The C runtime writes standard output and error in text mode: "\r\n" for each "\n".
std::string console_text(std::string text) {
    // Each "\r\n" loses its '\r', and pos steps past the '\n' that is kept. So a lone '\r'
    // elsewhere stays, and "\r\r\n" becomes "\r\n".
    std::string::size_type pos = 0;
    while ((pos = text.find("\r\n", pos)) != std::string::npos) {
        text.erase(pos, 1);
        ++pos;
    }
    return text;
}

#else

int run_to_end(const fs::path& program, const std::vector<std::string>& arguments,
               const fs::path& folder, const fs::path& out, const fs::path& err) {
    // argv points into program_name and the copies, so both must outlive execv. The copies exist
    // because data() on a const string gives only const char*.
    std::vector<char*> argv;
    std::string program_name = program.native();
    argv.push_back(program_name.data());
    std::vector<std::string> copies = arguments;
    for (std::string& argument : copies) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    const pid_t child = ::fork();
    // In the child, the files are opened before chdir, so their paths resolve from the current
    // folder, not from folder. Any failure, or an execv that returns, ends the child with
    // _exit(127). execv does not search PATH, so program must be a path to the file.
    if (child == 0) {
        const int out_file = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err_file = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (out_file < 0 || err_file < 0 || ::dup2(out_file, STDOUT_FILENO) < 0 ||
            ::dup2(err_file, STDERR_FILENO) < 0 || ::chdir(folder.c_str()) != 0) {
            ::_exit(127);
        }
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    // A failed fork or wait gives -1, as does a child ended by a signal. This keeps -1 apart from
    // every exit status from 0 to 255.
    if (child < 0 || ::waitpid(child, &status, 0) != child) {
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// On POSIX systems the captured bytes are used exactly as written.
std::string console_text(std::string text) {
    return text;
}

#endif

}  // namespace

// Output goes to files, so nothing has to be read while the child runs; both files are read only
// after run_to_end has waited for the child.
ProgramResult run_program(const fs::path& program, const std::vector<std::string>& arguments,
                          const fs::path& folder) {
    const TempFolder captured;
    const fs::path out = captured.path() / "stdout.txt";
    const fs::path err = captured.path() / "stderr.txt";
    const int status = run_to_end(program, arguments, folder, out, err);
    return {
        .status = status, .out = console_text(read_file(out)), .err = console_text(read_file(err))};
}
