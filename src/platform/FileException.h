#pragma once
// The error every file operation raises: a cause code from the fixed list the
// error texts are keyed by, the operating system's error number and the name
// of the file concerned.

#include <QString>

#include <exception>

class FileException : public std::exception {
public:
    // The cause codes, numbered as the error texts expect them.
    enum Cause : int {
        none = 0,
        genericException = 1,
        fileNotFound = 2,
        badPath = 3,
        tooManyOpenFiles = 4,
        accessDenied = 5,
        invalidFile = 6,
        removeCurrentDir = 7,
        directoryFull = 8,
        badSeek = 9,
        hardIO = 10,
        sharingViolation = 11,
        lockViolation = 12,
        diskFull = 13,
        endOfFile = 14,
        // Causes the list above has no text for, each with its own.
        fileTooLarge = 15,   // past the file-size limit the process runs under
        isDirectory = 16,    // a folder where a file was expected
        notRegularFile = 17, // a pipe, socket or device, which could block or never end
        symbolicLinkLoop = 18, // symbolic links that lead round in a circle, or too many in a row
        systemInfoFile = 19,   // a file under /sys or /proc, made up by the system as it is read
        noRoomForCopy = 20,    // a file no private copy could be made of, on disk or in memory
        nameTooLong = 21,      // a name longer than its folder takes, or a path longer than the system takes
    };

    FileException() = default;
    FileException(int cause, const QString& fileName, int osError = 0)
        : m_cause(cause), m_lOsError(osError), m_strFileName(fileName)
    {
    }

    // The exception for an errno value reported by an operation on that file.
    static FileException fromErrno(int osError, const QString& fileName);
    static int CauseFromErrno(int osError);

    const char* what() const noexcept override { return "file operation failed"; }

    int m_cause = none;
    int m_lOsError = 0;
    QString m_strFileName;
};
