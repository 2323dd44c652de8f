#ifndef RUDFILESDK_IO_KRUDTEXTLINEREADER_H
#define RUDFILESDK_IO_KRUDTEXTLINEREADER_H

// KRudTextLineReader: a text file read line by line, for the readers of the
// line-based formats (OBJ with its material libraries, DXF).
//
// The file is read in large blocks, so a line costs no call into the
// runtime, and a line is always handed out whole: the buffer grows to the
// longest line, which the file's own bytes back. A reader may set a limit
// on a line's length instead; a longer line then ends the reading
// (IsLineTooLong).
//
// A line ends at "\n", "\r\n" or a lone "\r"; the end is not part of the
// line. A NUL takes its place in the buffer until the next ReadLine, so the
// number reads of krudnumbertext.h may run up to it. A reader that must
// come back to a place keeps Tell and the line number from before a line
// and gives them to Seek; it leaves the lines' bytes as they are, since a
// Seek within the bytes held reads them again. A reader that never seeks
// may change a line's bytes until the next ReadLine.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace rudsdk_20102 {

class KFile;

class KRudTextLineReader {
public:
    // Reads from the file's current position; the file stays the caller's
    // and must outlive the reader. maxLineLength 0: no limit.
    explicit KRudTextLineReader(KFile& file, size_t maxLineLength = 0);
    ~KRudTextLineReader();
    KRudTextLineReader(const KRudTextLineReader&) = delete;
    KRudTextLineReader& operator=(const KRudTextLineReader&) = delete;

    // The next line in text and length; false at the end of the file, on a
    // read error, for a line over the limit, or when the buffer cannot grow.
    bool ReadLine(char*& text, size_t& length)
    {
        RestoreLineEnd();
        // Inline, the common case: a line ending in "\n" among the bytes
        // held, with no other control byte before it.
        char* const start = mBuffer + mBegin;
        char* const stop = FindControlByte(start, mBuffer + mEnd);
        const size_t count = size_t(stop - start);
        if (stop == mBuffer + mEnd || *stop != '\n' || (mMaxLineLength && count > mMaxLineLength))
            return ReadLineFromAnyPlace(text, length);
        mBegin += count + 1;
        mLineEnd = mBegin - 1;
        mLineEndByte = '\n';
        mHasLineEnd = true;
        mLineHoldsNul = false;
        *stop = '\0';
        text = start;
        length = count;
        ++mLineNumber;
        return true;
    }

    // For a reader that takes lines straight from the bytes held, several
    // at a time: the unread bytes are [begin, end), which may end inside a
    // line (ReadLine then reads more). Valid until the next call.
    void GetHeldBytes(char*& begin, char*& end)
    {
        RestoreLineEnd();
        begin = mBuffer + mBegin;
        end = mBuffer + mEnd;
    }
    // Takes the held bytes up to the end of the last of lines whole lines,
    // whose line end ("\n" or "\r\n") starts at lineEnd and is endLength
    // bytes long, as that many ReadLine calls would have: the last line
    // ends in a NUL until the next call.
    void TakeLines(char* lineEnd, size_t endLength, int64_t lines)
    {
        mLineEnd = size_t(lineEnd - mBuffer);
        mLineEndByte = *lineEnd;
        mHasLineEnd = true;
        mLineHoldsNul = false;
        *lineEnd = '\0';
        mBegin = mLineEnd + endLength;
        mLineNumber += lines;
    }

    // The first byte from text on that may end a line or be a NUL (one of
    // '\0' .. '\r'); end when there is none.
    static char* FindControlByte(char* text, char* end);

    // Whether the line ReadLine gave last holds a NUL byte, which text
    // never does: found on the way, so that no reader searches for it.
    bool LineHoldsNul() const { return mLineHoldsNul; }
    // The number of the line ReadLine gave last, from 1.
    int64_t GetLineNumber() const { return mLineNumber; }
    // The file offset where the next line starts.
    int64_t Tell() const { return mBufferOffset + static_cast<int64_t>(mBegin); }
    // The next line starts at offset (from Tell) and is numbered
    // lineNumber + 1.
    void Seek(int64_t offset, int64_t lineNumber);

    // Whether the file ended inside a line, with no line end after its
    // last one: a file cut short ends so, and so do some whole ones.
    bool EndsInsideLine() const { return mEndsInsideLine; }

    // Why the last ReadLine gave false when the file had not ended.
    bool IsLineTooLong() const { return mLineTooLong; }
    bool IsOutOfMemory() const { return mOutOfMemory; }

private:
    // ReadLine for every other case: other line ends, a NUL, the end of
    // the bytes held or of the file, a line over the limit.
    bool ReadLineFromAnyPlace(char*& text, size_t& length);
    // Moves the unread bytes to the front, grows the buffer when they fill
    // it, and reads more after them; false when nothing more came.
    bool Fill();
    // Puts back the line end that the last line's NUL replaced.
    void RestoreLineEnd()
    {
        if (mHasLineEnd)
            mBuffer[mLineEnd] = mLineEndByte;
        mHasLineEnd = false;
    }

    KFile& mFile;
    size_t mMaxLineLength;
    char* mBuffer = nullptr;
    size_t mCapacity = 0;
    size_t mBegin = 0;  // the next line's first byte
    size_t mEnd = 0;    // past the last byte read
    int64_t mBufferOffset = 0;  // file offset of mBuffer[0]
    int64_t mLineNumber = 0;
    size_t mLineEnd = 0;  // where the last line's NUL stands
    char mLineEndByte = '\0';  // what it replaced
    bool mHasLineEnd = false;
    bool mLineHoldsNul = false;
    bool mEndOfFile = false;
    bool mLineTooLong = false;
    bool mOutOfMemory = false;
    bool mEndsInsideLine = false;
};

// Eight bytes are looked at a time: a word holds such a byte when
// subtracting 14 from each byte borrows into a byte below 128, and the
// lowest flagged byte is always a true one.
inline char* KRudTextLineReader::FindControlByte(char* text, char* end)
{
#if defined(__GNUC__) && defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    constexpr uint64_t kOnes = 0x0101010101010101ull;
    constexpr uint64_t kHighs = 0x8080808080808080ull;
    for (; end - text >= 8; text += 8) {
        uint64_t word;
        std::memcpy(&word, text, sizeof word);
        const uint64_t flags = (word - kOnes * ('\r' + 1)) & ~word & kHighs;
        if (flags)
            return text + (__builtin_ctzll(flags) >> 3);
    }
#endif
    while (text < end && static_cast<unsigned char>(*text) > '\r')
        ++text;
    return text;
}

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_IO_KRUDTEXTLINEREADER_H
