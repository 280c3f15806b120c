#pragma once
// The variable-length number coding of CFF DICTs and Type 2 charstrings.
// An operand run is the bytes of one or more encoded numbers back to back, as
// collected before the operator that consumes them. No decoder reports an
// error: bytes that do not start a number, an empty run or a number cut short
// by the end of the run decode as 0 with 0 bytes used, which ends a list.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

using CffOperandRun = std::span<const uint8_t>;

// The first number of the run; `used` (when given) receives its byte count.
double DecodeCffNumber(CffOperandRun run, size_t* used = nullptr);
// Replaces `values` with the numbers of the run, up to the first that uses 0 bytes.
void DecodeCffNumberList(CffOperandRun run, std::vector<double>& values);

// As DecodeCffNumber, with the real and 16.16 forms rounded to the nearest
// integer (halves away from zero); `isReal` is set to 1 for those two forms
// and left alone for the others.
int DecodeCffOperand(CffOperandRun run, size_t* used = nullptr, int* isReal = nullptr);
// Replaces `values` with the integer operands of the run; returns whether any
// of them came in the real or 16.16 form.
bool DecodeCffOperands(CffOperandRun run, std::vector<int32_t>& values);
// When the run's operands exactly fill it, shortens the run by its last
// operand and returns that operand's value; otherwise leaves it and gives 0.
int PopCffOperand(std::vector<uint8_t>& run);

// Replaces `bytes` with the shortest integer form of the value; returns the count.
int EncodeCffInteger(int32_t value, std::vector<uint8_t>& bytes);
// Appends the shortest integer form of the value to the buffer.
void AppendCffNumber(int32_t value, std::vector<uint8_t>& buffer);

// The Weight string id (a CFF standard string) for an OS/2 weight class.
uint16_t CffWeightSidForClass(uint16_t usWeightClass);
