// The ASCII writer: indented "name: values" lines, braces around nested
// blocks, and values wrapped onto continuation lines past the line width.

#include <cstring>

#include "rudfilesdk/base/internal/krudnumbertext.h"
#include "rudfilesdk/base/kbase64.h"
#include "rudfilesdk/base/kchainedfile.h"
#include "rudfilesdk/base/krudbuffer.h"
#include "rudfilesdk/base/krudimpl.h"
#include "rudfilesdk/base/krudsyntax.h"

namespace rudsdk_20102 {

namespace {

// Any of these in an unquoted name makes AsciiBeginField quote it; the colon and semicolon are
// also the marks this writer puts after names and before comments.
constexpr char kNameQuoteTriggers[] = "@:;, \t\n\r";

// Continuation lines (and the column after a field's name) are indented by
// the square of the nesting depth plus four.
int ContinuationIndent(int pDepth) { return pDepth * pDepth + 4; }

}  // namespace

// Works in chunks because ContinuationIndent grows with the square of the depth (104 columns at
// depth 10); zero or negative columns write nothing, and a failed write ends the loop.
void KRudImpl::AsciiIndent(int pColumns) {
    static const char kBlanks[] = "                                                                ";
    constexpr int kChunk = static_cast<int>(sizeof kBlanks - 1);
    while (pColumns > 0) {
        const int count = pColumns < kChunk ? pColumns : kChunk;
        if (!WriteBytes(kBlanks, static_cast<size_t>(count))) return;
        pColumns -= count;
    }
}

void KRudImpl::AsciiBeginField(const char* pName) {
    AsciiIndent(4 * mDepth);
    const size_t length = strlen(pName);
    // Quotes already in the name are kept and a missing partner is added: "a b gains a closing
    // quote, while a b gets both because the blank is a trigger.
    const bool opens = length > 0 && pName[0] == '"';
    const bool closes = length > 1 && pName[length - 1] == '"';
    const bool needsQuotes = !opens && !closes && strpbrk(pName, kNameQuoteTriggers) != nullptr;
    if ((!opens && closes) || needsQuotes) WriteBytes("\"", 1);
    WriteBytes(pName, length);
    if ((opens && !closes) || needsQuotes) WriteBytes("\"", 1);
    WriteBytes(": ", 2);
    // The column is nominal: the indent and name just written are not measured, so at depth 3
    // counting starts at 13 however long the name is.
    mColumn = mContinuation = ContinuationIndent(mDepth);
}

void KRudImpl::AsciiEndField() { WriteBytes("\n", 1); }

void KRudImpl::AsciiBlockBegin() {
    WriteBytes(" {\n", 3);
    ++mDepth;
}

void KRudImpl::AsciiBlockEnd() {
    // Lowered first so that the brace lines up with the field that opened the block.
    --mDepth;
    AsciiIndent(4 * mDepth);
    WriteBytes("}", 1);
}

void KRudImpl::AsciiWrapIfNeeded() {
    // Checked after a value is written, so a line may run past the width by that value, and the
    // next value's comma starts the continuation line.
    if (mColumn <= mLineWidth) return;
    WriteBytes("\n", 1);
    AsciiIndent(mContinuation);
    mColumn = mContinuation;
}

// mOpenField counts the field's values, this one included: 2 for the first.
void KRudImpl::AsciiWriteNumber(const char* pText, size_t pLength) {
    const bool later = mOpenField > 2;
    // The separator and the text reach the stream in one write.
    char value[1 + krudnumbertext::kMaxNumberText];
    // The first value skips this comma by writing from the second byte. pLength must not exceed
    // kMaxNumberText, the room left behind the comma.
    value[0] = ',';
    memcpy(value + 1, pText, pLength);
    const size_t written = pLength + (later ? 1 : 0);
    WriteBytes(later ? value : value + 1, written);
    mColumn += static_cast<int>(written);
    AsciiWrapIfNeeded();
}

void KRudImpl::AsciiWriteText(const char* pText, size_t pLength) {
    const bool later = mOpenField > 2;
    WriteBytes(later ? ", \"" : "\"", later ? 3 : 1);
    // Start of the stretch not yet written: each escaped character flushes the bytes before it,
    // and the rest goes out after the loop.
    size_t run = 0;
    for (size_t i = 0; i < pLength; ++i) {
        const char* escape = krudsyntax::EscapeToWrite(pText + i, pLength - i);
        if (!escape) continue;
        WriteBytes(pText + run, i - run);
        WriteBytes(escape, strlen(escape));
        run = i + 1;
    }
    WriteBytes(pText + run, pLength - run);
    WriteBytes("\"", 1);
    mColumn += static_cast<int>(pLength) + (later ? 4 : 2);
    AsciiWrapIfNeeded();
}

void KRudImpl::AsciiWriteRaw(const void* pData, int pSize) {
    const bool later = mOpenField > 2;
    KRudByteBuffer text;
    const int capacity = (pSize * 4 + 8) / 3 + 4;
    if (!text.Resize(static_cast<size_t>(capacity))) {
        SetWriteError("Write field error : Out of memory");
        return;
    }
    const int length =
        Base64Encode(pData, pSize, reinterpret_cast<char*>(text.Data()), capacity);
    WriteBytes(later ? ",\n \"" : "\"", later ? 4 : 1);
    // A zero or negative length leaves an empty pair of quotes.
    if (length > 0) WriteBytes(text.Data(), static_cast<size_t>(length));
    WriteBytes("\"", 1);
    mColumn += (length > 0 ? length : 0) + (later ? 4 : 2);
}

void KRudImpl::AsciiWriteComment(const char* pText) {
    if (pText[0] != '\0') {
        AsciiIndent(4 * mDepth);
        WriteBytes(";", 1);
        WriteBytes(pText, strlen(pText));
    }
    WriteBytes("\n", 1);
}

}  // namespace rudsdk_20102
