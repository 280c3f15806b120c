#pragma once
// Macros run on a thread of their own so that the window stays responsive
// and a runaway script can be interrupted at any instruction; the objects
// they drive (the application and its documents) live on the user-interface
// thread and must only be touched there. The bridge carries every member
// access across:
//
// - the worker's engine sees stand-ins, plain script objects whose
//   properties and methods hand the access to MacroBridgeLink;
// - the link posts it to MacroBridgeHost on the user-interface thread and
//   waits for the answer (or gives up when the run is abandoned);
// - the host performs it on the real object inside an engine of its own, so
//   automation errors (ThrowAutomationError) and script values come back as
//   they would from a direct call, and are thrown again in the worker's
//   engine at the caller's line.

#include <QJSEngine>
#include <QJSValue>
#include <QObject>
#include <QPointer>
#include <QVariant>

#include <atomic>
#include <functional>
#include <vector>

enum class MacroAccess : int { Get = 0, Set = 1, Call = 2 };

// Lives on the user-interface thread for the length of one run.
class MacroBridgeHost : public QObject {
    Q_OBJECT
public:
    explicit MacroBridgeHost(QObject* application);

    // The application object's description (see Describe); null when none.
    QVariant Root();
    // One access on a registered object: {"ok": true, "value": v} or
    // {"ok": false, "number": n, "description": text}.
    QVariantMap Access(int objectId, MacroAccess kind, const QString& member, const QVariantList& args);

private:
    // {"__kvObject": id, "properties": [...], "writable": [...], "methods": [...]}
    QVariant Describe(QObject* object);
    QVariant ToTransport(const QJSValue& value);
    QJSValue FromTransport(const QVariant& value);

    QJSEngine m_engine;
    QJSValue m_accessor;
    std::vector<QPointer<QObject>> m_objects;
};

// Lives on the worker thread; its engine calls it through the stand-ins.
class MacroBridgeLink : public QObject {
    Q_OBJECT
public:
    MacroBridgeLink(MacroBridgeHost& host, const std::atomic<bool>& abandoned, std::atomic<int>& pumpLine);

    Q_INVOKABLE QJSValue root();
    Q_INVOKABLE QJSValue access(int objectId, int kind, const QString& member, const QVariantList& args);
    // The macro's line that calls the message pump, where a stop is honoured.
    Q_INVOKABLE void notePumpLine(int line) { m_pumpLine = line; }

private:
    QJSValue Transfer(const std::function<QVariant()>& onHost);

    MacroBridgeHost& m_host;
    const std::atomic<bool>& m_abandoned;
    std::atomic<int>& m_pumpLine;
};

// The file name the program's own script texts are evaluated under, so that
// error lines skip them and name the macro's line.
const QString& MacroProgramScriptFile();

// Script text for the worker's engine: a function (global, bridge,
// objectName, callerLine) that installs the application's stand-in under objectName;
// callerLine is the function of MacroCallerLineFactory.
QString MacroBridgePrelude();
