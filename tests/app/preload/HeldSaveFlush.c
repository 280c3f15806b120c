/* A slow disk for the save tests, preloaded into a copy: the flush of a
   save's new file (a hidden ".<name>.XXXXXX") waits until the test writes a
   byte into the pipe that KIVREL_TEST_HELD_FLUSH names. The test then finds
   the new file for sure, and what it does meanwhile (a hang-up, a kill)
   comes while the save is under way, however busy the machine is. */
#define _GNU_SOURCE
#include <dirent.h>
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

/* ".<name>.XXXXXX": a hidden name with six characters after its last dot. */
static int IsSavesName(const char* name)
{
    const char* lastDot = strrchr(name, '.');
    return name[0] == '.' && lastDot && lastDot != name && strlen(lastDot + 1) == 6;
}

/* Whether the file is a save's new file: its folder holds it under such a
   name. The folder is looked through, as a file made without a name and
   named afterwards keeps the first name it was opened under. */
static int IsSavesNewFile(int fd)
{
    struct stat status;
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
        return 0;
    char link[64];
    char path[PATH_MAX];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t length = readlink(link, path, sizeof path - 1);
    if (length <= 0)
        return 0;
    path[length] = '\0';
    char* slash = strrchr(path, '/');
    if (!slash)
        return 0;
    *slash = '\0';
    DIR* folder = opendir(slash == path ? "/" : path);
    if (!folder)
        return 0;
    int found = 0;
    for (const struct dirent* entry; !found && (entry = readdir(folder));) {
        struct stat named;
        found = IsSavesName(entry->d_name) && fstatat(dirfd(folder), entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0
            && named.st_dev == status.st_dev && named.st_ino == status.st_ino;
    }
    closedir(folder);
    return found;
}

static void WaitAtTheGate(const char* gate)
{
    int fd;
    do
        fd = open(gate, O_RDONLY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return;
    char byte;
    while (read(fd, &byte, 1) < 0 && errno == EINTR) {
    }
    close(fd);
}

int fsync(int fd)
{
    static int (*real)(int);
    if (!real)
        real = (int (*)(int))dlsym(RTLD_NEXT, "fsync");
    const char* gate = getenv("KIVREL_TEST_HELD_FLUSH");
    if (gate && *gate && IsSavesNewFile(fd))
        WaitAtTheGate(gate);
    return real(fd);
}
