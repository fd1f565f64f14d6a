// The calls of filecalls.h, defined in the test program ahead of the C
// library's: Qt's own calls reach these, which pass them on.
#include "support/filecalls.h"

#include <cerrno>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace veltrio::test {

namespace {

// Kept per thread: file calls made on any other thread go straight through unreported.
thread_local FileCallHook *tHook = nullptr;
// Set while the hook runs. File calls the hook makes itself are not reported to it again.
thread_local bool tInHook = false;

// Empty or null paths are skipped. errno is saved and restored so that the hook cannot change the
// error the C library left for the caller.
void tell(FileCall call, When when, const char *path)
{
    if (!tHook || tInHook || !path || !*path)
        return;
    const int error = errno;
    tInHook = true;
    (*tHook)(call, when, QByteArray(path));
    tInHook = false;
    errno = error;
}

/// The C library's \a name.
template <typename Function>
Function next(const char *name)
{
    // RTLD_NEXT looks past this program's own definition to the next one, the C library's. Without
    // it the test cannot continue, so the process aborts.
    auto *f = reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
    if (!f) {
        std::fprintf(stderr, "no %s in the C library\n", name);
        std::abort();
    }
    return f;
}

} // namespace

FileCallHookScope::FileCallHookScope(FileCallHook hook) : mHook(std::move(hook))
{
    // Points at the scope's own copy of the hook. The destructor sets the thread's hook back to
    // null rather than to an earlier one.
    tHook = &mHook;
}

FileCallHookScope::~FileCallHookScope()
{
    tHook = nullptr;
}

} // namespace veltrio::test

using veltrio::test::FileCall;
using veltrio::test::When;

extern "C" int unlink(const char *path) noexcept
{
    // Looked up once, on the first call, and kept for the rest of the process.
    static const auto call = veltrio::test::next<int (*)(const char *)>("unlink");
    veltrio::test::tell(FileCall::Unlink, When::Before, path);
    const int result = call(path);
    veltrio::test::tell(FileCall::Unlink, When::After, path);
    return result;
}

extern "C" int rename(const char *from, const char *to) noexcept
{
    static const auto call = veltrio::test::next<int (*)(const char *, const char *)>("rename");
    // The target path is reported, the file that gets replaced, both before and after the rename.
    veltrio::test::tell(FileCall::Rename, When::Before, to);
    const int result = call(from, to);
    veltrio::test::tell(FileCall::Rename, When::After, to);
    return result;
}

extern "C" int statx(int folder, const char *__restrict path, int flags, unsigned int mask,
                     struct statx *__restrict out) noexcept
{
    using Statx = int (*)(int, const char *, int, unsigned int, struct statx *);
    static const auto call = veltrio::test::next<Statx>("statx");
    // A statx call is reported only when its path names a file on its own: an absolute path, or
    // one relative to the working folder, without AT_EMPTY_PATH. For example, statx(fd, "x", 0,
    // ...) with a real folder descriptor goes through unreported.
    const bool byPath = !(flags & AT_EMPTY_PATH) && (folder == AT_FDCWD || path[0] == '/');
    if (byPath)
        veltrio::test::tell(FileCall::Stat, When::Before, path);
    const int result = call(folder, path, flags, mask, out);
    if (byPath)
        veltrio::test::tell(FileCall::Stat, When::After, path);
    return result;
}
