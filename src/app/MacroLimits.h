#pragma once
// How much a macro may take. A script that builds one huge string or array
// would otherwise take gigabytes (and minutes of zero-filling) before the
// engine gives up, with the whole program as its hostage. Two fences:
// allocations of one size given in advance (typed arrays, array buffers,
// Array(n), repeat and padding) are refused before they are made, and a
// watchdog on the process's resident size stops a macro that grows step by
// step. Both end the macro with the out-of-memory message.

#include <QString>

#include <cstdint>

// What a macro may add to the program's memory by default.
constexpr qint64 kDefaultMacroMemoryLimit = qint64(1) << 30;

// The automation error number of "out of memory", as scripts know it.
constexpr int kMacroOutOfMemoryNumber = 7;

// "メモリが足りません。"
QString MacroOutOfMemoryText();

// Script text: a function (programScriptFile) answering a function that
// gives the line of the macro's code that is running: the first frame of the
// stack outside the program's own script texts (evaluated under that name).
QString MacroCallerLineFactory();

// Script text: a function (global, limitBytes, text, number, callerLine) that
// wraps the allocating constructors and methods of the global object so that a
// request above limitBytes throws an Error with that text and number, at the
// macro's line.
QString MacroAllocationGuards();

// The resident size of this process in bytes; 0 when it cannot be read.
qint64 ProcessResidentBytes();
