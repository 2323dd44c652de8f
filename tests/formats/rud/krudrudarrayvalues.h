#ifndef TESTS_FORMATS_RUD_KRUDRUDARRAYVALUES_H
#define TESTS_FORMATS_RUD_KRUDRUDARRAYVALUES_H

// Numeric lists stored as array values, the form other writers give RUD
// files, in files written with the field-file writer, which writes no array
// values. A binary array goes into the file as a raw value of the same size
// (code 'R', its byte count where the array keeps its element count), which
// the patch of the bytes written then turns into the array. An ASCII array
// is written as it stands, "*N" with its "a" block; the patch only takes the
// quotes off "*N".

#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "rudfilesdk/base/krud.h"
#include "rudfilesdk/base/krudimpl.h"
#include "tests/formats/rud/krudrud6testscene.h"

namespace rudsdk_20102 {
namespace rud6test {

// How a list is stored: a plain list of values, or one array value, plain
// or zlib-compressed (ASCII files have no compressed arrays).
enum class ListForm { eVALUES, eARRAY, eCOMPRESSED };

inline const char* ListFormName(ListForm form)
{
    switch (form) {
    case ListForm::eVALUES: return "Values";
    case ListForm::eARRAY: return "Array";
    case ListForm::eCOMPRESSED: return "Compressed";
    }
    return "";
}

class KArrayValues {
public:
    explicit KArrayValues(ListForm form) : mForm(form) {}

    ListForm GetForm() const { return mForm; }

    // Field name holding values in the list form.
    void Doubles(KRud& rud, const char* name, const std::vector<double>& values)
    {
        List(rud, name, values);
    }
    void Ints(KRud& rud, const char* name, const std::vector<int>& values)
    {
        List(rud, name, values);
    }

    // Field name holding one binary array value exactly as given: its code,
    // element count, encoding and length word, then data. The length word
    // may claim more bytes than data holds.
    void BinaryArray(KRud& rud, const char* name, char code, uint32_t count, uint32_t encoding,
                     uint32_t length, const std::string& data)
    {
        const bool bigEndian = rud.GetImpl().mBigEndian;
        std::string rest = Word(encoding, bigEndian) + Word(length, bigEndian) + data;
        rud.FieldWriteBegin(name);
        rud.FieldWriteRaw(rest.data(), static_cast<int>(rest.size()));
        rud.FieldWriteEnd();
        const uint32_t rawSize = static_cast<uint32_t>(rest.size());
        mStandIns.push_back({std::string(1, 'R') + Word(rawSize, bigEndian) + rest,
                             std::string(1, code) + Word(count, bigEndian) + rest});
    }

    // Field name holding "*count" and an "a" block of values (ASCII files).
    template <typename T>
    static void AsciiArray(KRud& rud, const char* name, int count, const std::vector<T>& values)
    {
        rud.FieldWriteBegin(name);
        rud.FieldWriteString(("*" + std::to_string(count)).c_str());
        rud.FieldWriteBlockBegin();
        rud.FieldWriteBegin("a");
        for (const T value : values)
            WriteValue(rud, value);
        rud.FieldWriteEnd();
        rud.FieldWriteBlockEnd();
        rud.FieldWriteEnd();
    }

    // The elements in the file's byte order.
    template <typename T>
    static std::string Elements(const std::vector<T>& values, bool bigEndian)
    {
        std::string bytes;
        for (const T value : values) {
            char item[sizeof(T)];
            memcpy(item, &value, sizeof(T));
            if (bigEndian)
                std::reverse(item, item + sizeof(T));
            bytes.append(item, sizeof(T));
        }
        return bytes;
    }

    static std::string Compress(const std::string& bytes)
    {
        uLongf length = compressBound(bytes.size());
        std::string packed(length, '\0');
        compress(reinterpret_cast<Bytef*>(&packed[0]), &length,
                 reinterpret_cast<const Bytef*>(bytes.data()), bytes.size());
        packed.resize(length);
        return packed;
    }

    // The patch that turns the raw stand-ins into arrays and unquotes the
    // ASCII counts; for WriteFile. It takes the stand-ins written by the
    // time it runs, so this object must outlive it.
    BytePatch Patch() const
    {
        return [this](std::string& bytes) {
            for (const auto& standIn : mStandIns) {
                for (size_t at = bytes.find(standIn.first); at != std::string::npos;
                     at = bytes.find(standIn.first, at + 1))
                    bytes.replace(at, standIn.second.size(), standIn.second);
            }
            UnquoteCounts(bytes);
        };
    }

private:
    template <typename T>
    void List(KRud& rud, const char* name, const std::vector<T>& values)
    {
        const int count = static_cast<int>(values.size());
        if (mForm == ListForm::eVALUES) {
            rud.FieldWriteBegin(name);
            for (const T value : values)
                WriteValue(rud, value);
            rud.FieldWriteEnd();
        } else if (!rud.IsBinary()) {
            AsciiArray(rud, name, count, values);
        } else {
            const bool compressed = mForm == ListForm::eCOMPRESSED;
            std::string data = Elements(values, rud.GetImpl().mBigEndian);
            if (compressed)
                data = Compress(data);
            BinaryArray(rud, name, std::is_same<T, int>::value ? 'i' : 'd',
                        static_cast<uint32_t>(count), compressed ? 1 : 0,
                        static_cast<uint32_t>(data.size()), data);
        }
    }

    // "\"*N\"" becomes "*N" wherever it stands.
    static void UnquoteCounts(std::string& bytes)
    {
        for (size_t at = bytes.find("\"*"); at != std::string::npos;
             at = bytes.find("\"*", at + 1)) {
            size_t end = at + 2;
            if (end < bytes.size() && bytes[end] == '-')
                ++end;
            while (end < bytes.size() && isdigit(static_cast<unsigned char>(bytes[end])))
                ++end;
            if (end == at + 2 || end >= bytes.size() || bytes[end] != '"')
                continue;
            bytes.erase(end, 1);
            bytes.erase(at, 1);
        }
    }

    static void WriteValue(KRud& rud, double value) { rud.FieldWriteDouble(value); }
    static void WriteValue(KRud& rud, int value) { rud.FieldWriteInt(value); }

    static std::string Word(uint32_t value, bool bigEndian)
    {
        char word[4];
        memcpy(word, &value, 4);
        if (bigEndian)
            std::reverse(word, word + 4);
        return std::string(word, 4);
    }

    ListForm mForm;
    // (raw stand-in, array) byte pairs of the same size.
    std::vector<std::pair<std::string, std::string>> mStandIns;
};

}  // namespace rud6test
}  // namespace rudsdk_20102

#endif  // TESTS_FORMATS_RUD_KRUDRUDARRAYVALUES_H
