/*
 * Sorts errno values into the fixed cause codes and builds the exception from the result; the raw
 * number travels along, so errors sharing a cause, such as EACCES and EROFS, can still be told
 * apart.
 */
#include "platform/FileException.h"

#include <cerrno>

int FileException::CauseFromErrno(int osError)
{
    switch (osError) {
    case 0: return none;
    case ENOENT: return fileNotFound;
    case ENOTDIR:
    case EINVAL: return badPath;
    case ENAMETOOLONG: return nameTooLong;
    case ELOOP: return symbolicLinkLoop;
    case EMFILE:
    case ENFILE: return tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EEXIST: return accessDenied;
    case EISDIR: return isDirectory;
    case EBADF: return invalidFile;
    case EBUSY:
    case ETXTBSY: return sharingViolation;
    case ESPIPE:
    case EOVERFLOW: return badSeek;
    case EIO: return hardIO;
    case ENOSPC:
    case EDQUOT: return diskFull;
    case EFBIG: return fileTooLarge;
    case EDEADLK:
    case ENOLCK: return lockViolation;
    // An errno without a case, ENOMEM for example, still counts as a failure, never as none.
    default: return genericException;
    }
}

FileException FileException::fromErrno(int osError, const QString& fileName)
{
    return FileException(CauseFromErrno(osError), fileName, osError);
}
