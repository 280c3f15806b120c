/*
 * Supplies the script texts and the memory reading that keep a macro within its limit. The run
 * evaluates the caller-line text first, because the function it yields is an argument of the
 * guards, which must be in place before the macro's own text runs. A guard computes the bytes a
 * call would need and throws before the engine allocates. Growth in small steps passes the guards,
 * so the watchdog compares the resident size with the one taken at the start of the run.
 */
#include "app/MacroLimits.h"

#include <QFile>

#include <unistd.h>

QString MacroOutOfMemoryText()
{
    return QStringLiteral("メモリが足りません。");
}

QString MacroCallerLineFactory()
{
    // Walks the stack from the innermost frame and takes the number after the last colon; frames
    // naming the program's script are skipped, so a refusal inside a guard points at the macro.
    // Without a match the line is 0.
    return QStringLiteral(R"JS(
(function (programScriptFile) {
    return function () {
        var frames = String(new Error().stack).split('\n');
        for (var i = 0; i < frames.length; ++i) {
            var match = /:(\d+)$/.exec(frames[i]);
            if (match && frames[i].indexOf(programScriptFile) < 0)
                return Number(match[1]);
        }
        return 0;
    };
})
)JS");
}

QString MacroAllocationGuards()
{
    // A request equal to the limit passes: at 1073741824 bytes, Array(134217728) at 8 bytes an
    // element is allowed and one element more is refused. Array with several arguments lists its
    // elements, so no count is checked. A subclass keeps its own newTarget, and with it its
    // prototype. The join guard counts separators only, not the elements' text.
    return QStringLiteral(R"JS(
(function (global, limit, text, number, callerLine) {
    function refuse(bytes) {
        if (bytes <= limit)
            return;
        var error = new RangeError(text);
        error.number = number;
        error.description = text;
        error.lineNumber = callerLine();
        throw error;
    }
    // A constructor whose first argument, when a number, is a count of
    // elements of `size` bytes.
    function guardCount(name, size) {
        var Original = global[name];
        if (typeof Original !== 'function')
            return;
        function check(args) {
            if (typeof args[0] === 'number' && (name !== 'Array' || args.length === 1))
                refuse(args[0] * size);
        }
        global[name] = new Proxy(Original, {
            construct: function (target, args, newTarget) {
                check(args);
                return Reflect.construct(target, args, newTarget === global[name] ? target : newTarget);
            },
            apply: function (target, self, args) {
                check(args);
                return Reflect.apply(target, self, args);
            }
        });
    }
    guardCount('ArrayBuffer', 1);
    guardCount('SharedArrayBuffer', 1);
    guardCount('Array', 8);
    ['Int8Array', 'Uint8Array', 'Uint8ClampedArray', 'Int16Array', 'Uint16Array', 'Int32Array', 'Uint32Array',
     'Float32Array', 'Float64Array'].forEach(function (name) {
        var Original = global[name];
        if (Original)
            guardCount(name, Original.BYTES_PER_ELEMENT);
    });
    // Strings are UTF-16: two bytes a character.
    function guardStringMethod(name, bytesOf) {
        var original = String.prototype[name];
        Object.defineProperty(String.prototype, name, {
            configurable: true, writable: true,
            value: function () {
                refuse(bytesOf(String(this), arguments));
                return original.apply(this, arguments);
            }
        });
    }
    guardStringMethod('repeat', function (s, args) { return s.length * Number(args[0]) * 2; });
    guardStringMethod('padStart', function (s, args) { return Number(args[0]) * 2; });
    guardStringMethod('padEnd', function (s, args) { return Number(args[0]) * 2; });
    var originalJoin = Array.prototype.join;
    Object.defineProperty(Array.prototype, 'join', {
        configurable: true, writable: true,
        value: function (separator) {
            var length = Number(this.length) || 0;
            var separatorLength = separator === undefined ? 1 : String(separator).length;
            refuse(length * separatorLength * 2);
            return originalJoin.apply(this, arguments);
        }
    });
})
)JS");
}

qint64 ProcessResidentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    if (fields.size() < 2)
        return 0;
    // The second field counts resident pages, so 1200 pages of 4096 bytes give 4915200.
    return fields[1].toLongLong() * qint64(::sysconf(_SC_PAGESIZE));
}
