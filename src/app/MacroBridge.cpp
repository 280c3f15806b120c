#include "app/MacroBridge.h"

#include "platform/WinApp.h"

#include <QMetaMethod>
#include <QMetaProperty>

#include <condition_variable>
#include <memory>
#include <mutex>

namespace {

// Marks a map as an object reference and not as data. The prelude spells the same key out in its
// script text, so the two must change together.
const QString kObjectKey = QStringLiteral("__kvObject");

// Runs on the host's engine: one access with the script's own semantics
// (overloads, conversions, setters that throw), its error turned into data.
const QString kAccessor = QStringLiteral(
    "(function (o, kind, name, args) {"
    "  try {"
    "    if (kind === 0) return { ok: true, value: o[name] };"
    "    if (kind === 1) { o[name] = args[0]; return { ok: true }; }"
    "    return { ok: true, value: o[name].apply(o, args) };"
    "  } catch (e) {"
    "    var isObject = e !== null && typeof e === 'object';"
    "    return { ok: false, number: isObject ? e.number : undefined, name: isObject ? e.name : undefined,"
    "             description: isObject ? (e.description !== undefined ? e.description : e.message) : e };"
    "  }"
    "})");

// The answer of one posted access; shared, because a run that gives up
// waiting leaves it to the host.
struct PendingAccess {
    std::mutex mutex;
    std::condition_variable done;
    // Tells that the host is done; the answer cannot, since an invalid QVariant is a valid answer
    // (Root gives one without an application). Both are read and written under the mutex.
    bool finished = false;
    QVariant answer;
};

QVariantList MemberNames(const QMetaObject& meta, bool writableOnly)
{
    QVariantList names;
    // Starts after QObject's own properties, so objectName is not offered to macros.
    for (int i = QObject::staticMetaObject.propertyCount(); i < meta.propertyCount(); ++i) {
        const QMetaProperty property = meta.property(i);
        if (!writableOnly || property.isWritable())
            names << QString::fromLatin1(property.name());
    }
    return names;
}

// Leaves out QObject's own methods, such as deleteLater, and signals. Qt lists a method with
// default arguments once for each way to call it, so GetCode appears twice; its name is kept once,
// and the engine picks the overload at the call.
QVariantList MethodNames(const QMetaObject& meta)
{
    QVariantList names;
    for (int i = QObject::staticMetaObject.methodCount(); i < meta.methodCount(); ++i) {
        const QMetaMethod method = meta.method(i);
        const QString name = QString::fromLatin1(method.name());
        if (method.access() == QMetaMethod::Public && method.methodType() != QMetaMethod::Signal &&
            !names.contains(name))
            names << name;
    }
    return names;
}

} // namespace

// The accessor text evaluates to a function, kept for all later calls. The application is entered
// first and so has id 0, which is what Root describes.
MacroBridgeHost::MacroBridgeHost(QObject* application)
{
    m_accessor = m_engine.evaluate(kAccessor);
    if (application)
        m_objects.emplace_back(application);
}

QVariant MacroBridgeHost::Root()
{
    return m_objects.empty() ? QVariant() : Describe(m_objects.front());
}

QVariant MacroBridgeHost::Describe(QObject* object)
{
    if (!object)
        return QVariant::fromValue(nullptr);
    int id = -1;
    for (size_t i = 0; i < m_objects.size() && id < 0; ++i)
        if (m_objects[i] == object)
            id = int(i);
    if (id < 0) {
        id = int(m_objects.size());
        m_objects.emplace_back(object);
    }
    const QMetaObject& meta = *object->metaObject();
    return QVariantMap {{kObjectKey, id},
                        {QStringLiteral("properties"), MemberNames(meta, false)},
                        {QStringLiteral("writable"), MemberNames(meta, true)},
                        {QStringLiteral("methods"), MethodNames(meta)}};
}

// Objects have to be caught before the general conversion, as they travel by id. Other script
// objects become copies: the {x, y, flags} of GetPoint2 reaches the macro as a plain object of its
// own.
QVariant MacroBridgeHost::ToTransport(const QJSValue& value)
{
    if (value.isQObject())
        return Describe(value.toQObject());
    if (value.isNull())
        return QVariant::fromValue(nullptr);
    return value.toVariant();
}

// Undoes the prelude's reference(): a map with the object key becomes the host's object again. An
// unknown id, or one whose object has gone, arrives as null; everything else is converted as data.
QJSValue MacroBridgeHost::FromTransport(const QVariant& value)
{
    const QVariantMap map = value.toMap();
    if (value.metaType() == QMetaType::fromType<QVariantMap>() && map.contains(kObjectKey)) {
        const int id = map.value(kObjectKey).toInt();
        if (id >= 0 && size_t(id) < m_objects.size() && m_objects[size_t(id)])
            return m_engine.newQObject(m_objects[size_t(id)]);
        return QJSValue(QJSValue::NullValue);
    }
    return m_engine.toScriptValue(value);
}

QVariantMap MacroBridgeHost::Access(int objectId, MacroAccess kind, const QString& member, const QVariantList& args)
{
    QObject* object = objectId >= 0 && size_t(objectId) < m_objects.size() ? m_objects[size_t(objectId)] : nullptr;
    if (!object) {
        // The object went (its document was closed) while the macro held it.
        return {{QStringLiteral("ok"), false}, {QStringLiteral("name"), QStringLiteral("TypeError")},
                {QStringLiteral("description"), QStringLiteral("閉じられたファイルのオブジェクトは使用できません。")}};
    }
    // An object without a parent would otherwise belong to the script engine once wrapped, and
    // garbage collection could delete it.
    QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
    QJSValue scriptArgs = m_engine.newArray(uint(args.size()));
    for (qsizetype i = 0; i < args.size(); ++i)
        scriptArgs.setProperty(quint32(i), FromTransport(args[i]));
    // Errors thrown by the member are caught inside the accessor and come back as fields, with
    // `ok` false.
    const QJSValue answer =
        m_accessor.call({m_engine.newQObject(object), int(kind), member, scriptArgs});
    QVariantMap result;
    // Undefined fields are left out, so that the prelude can tell an error without a number from
    // one that has it.
    for (const char* key : {"ok", "number", "name", "description"}) {
        const QJSValue field = answer.property(QString::fromLatin1(key));
        if (!field.isUndefined())
            result.insert(QString::fromLatin1(key), field.toVariant());
    }
    if (answer.property(QStringLiteral("ok")).toBool())
        result.insert(QStringLiteral("value"), ToTransport(answer.property(QStringLiteral("value"))));
    return result;
}

// The host and both atomics are held by reference and must outlive the link.
MacroBridgeLink::MacroBridgeLink(MacroBridgeHost& host, const std::atomic<bool>& abandoned,
                                 std::atomic<int>& pumpLine)
    : m_host(host), m_abandoned(abandoned), m_pumpLine(pumpLine)
{
}

QJSValue MacroBridgeLink::root()
{
    // The host is captured instead of `this`, because the posted access may still be waiting after
    // an abandoned run has dropped its link.
    MacroBridgeHost* host = &m_host;
    return Transfer([host] { return host->Root(); });
}

QJSValue MacroBridgeLink::access(int objectId, int kind, const QString& member, const QVariantList& args)
{
    MacroBridgeHost* host = &m_host;
    return Transfer([host, objectId, kind, member, args] {
        return QVariant(host->Access(objectId, MacroAccess(kind), member, args));
    });
}

// Turns a queued call into a blocking one. It must not be called on the host's own thread: the
// posted access could not run while that thread waits here.
QJSValue MacroBridgeLink::Transfer(const std::function<QVariant()>& onHost)
{
    auto pending = std::make_shared<PendingAccess>();
    QMetaObject::invokeMethod(
        &m_host,
        [pending, onHost] {
            // Runs before the mutex is taken, so during a long access the worker can still wake
            // and notice that the run was abandoned.
            QVariant answer = onHost();
            // What the macro asked may have changed what a command can do
            // (a selection, the glyph shown) while it goes on running.
            RequestCommandStateUpdate();
            const std::lock_guard<std::mutex> lock(pending->mutex);
            pending->answer = std::move(answer);
            pending->finished = true;
            pending->done.notify_all();
        },
        Qt::QueuedConnection);
    // The wait is timed so that m_abandoned is looked at about every 20 ms, even when nothing
    // signals the condition.
    std::unique_lock<std::mutex> lock(pending->mutex);
    // An abandoned run (the program is ending) stops waiting: the host may
    // never get to the access, and the worker must end regardless.
    while (!pending->finished && !m_abandoned.load())
        pending->done.wait_for(lock, std::chrono::milliseconds(20));
    // The prelude's settle() passes undefined on without throwing, so giving up does not look like
    // a script error.
    if (!pending->finished)
        return QJSValue(QJSValue::UndefinedValue);
    // Converted by the engine this link belongs to, the macro's own, not by the host's.
    return qjsEngine(this)->toScriptValue(pending->answer);
}

const QString& MacroProgramScriptFile()
{
    static const QString name = QStringLiteral("kivrel-macro-program");
    return name;
}

QString MacroBridgePrelude()
{
    // Stand-ins are cached by id so that the same object compares equal.
    // Errors are rebuilt here and placed at the line of the macro that
    // called the member.
    return QStringLiteral(R"JS(
(function (global, bridge, objectName, callerLine) {
    var standIns = {};
    function settle(answer) {
        if (answer === undefined)
            return undefined;
        if (!answer.ok) {
            var Kind = answer.name === 'TypeError' ? TypeError : Error;
            var error = new Kind(String(answer.description));
            if (answer.number !== undefined)
                error.number = answer.number;
            error.description = String(answer.description);
            error.lineNumber = callerLine();
            throw error;
        }
        return standIn(answer.value);
    }
    function reference(value) {
        return value !== null && typeof value === 'object' && value.__kvId !== undefined ? { __kvObject: value.__kvId } : value;
    }
    function standIn(value) {
        if (value === null || typeof value !== 'object' || value.__kvObject === undefined)
            return value;
        var id = value.__kvObject;
        if (standIns[id])
            return standIns[id];
        var object = {};
        Object.defineProperty(object, '__kvId', { value: id });
        value.properties.forEach(function (name) {
            var writable = value.writable.indexOf(name) >= 0;
            Object.defineProperty(object, name, {
                enumerable: true,
                get: function () { return settle(bridge.access(id, 0, name, [])); },
                set: writable ? function (v) { settle(bridge.access(id, 1, name, [reference(v)])); } : undefined
            });
        });
        value.methods.forEach(function (name) {
            var pump = name === 'PeekAndPumpMessage';
            object[name] = function () {
                if (pump)
                    bridge.notePumpLine(callerLine());
                return settle(bridge.access(id, 2, name, Array.prototype.map.call(arguments, reference)));
            };
        });
        standIns[id] = object;
        return object;
    }
    var root = standIn(bridge.root());
    if (root !== undefined && root !== null)
        global[objectName] = root;
})
)JS");
}
