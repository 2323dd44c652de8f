#ifndef TESTS_KRUDPLUGINS_IMAGES_TIFFFIXTURE_H
#define TESTS_KRUDPLUGINS_IMAGES_TIFFFIXTURE_H

// A little-endian TIFF file put together tag by tag, for files no writer
// makes: odd layouts and hostile ones. The data blocks (strips or tiles)
// come last, so that cutting the file's tail truncates them; their offsets
// and byte counts are filled in unless a test sets them itself.

#include <cstdint>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace rudsdk_20102 {

class TiffFixture {
public:
    enum { eSHORT = 3, eLONG = 4 };

    TiffFixture& Short(uint16_t tag, std::vector<uint32_t> values)
    {
        return Set(tag, eSHORT, values);
    }
    TiffFixture& Long(uint16_t tag, std::vector<uint32_t> values)
    {
        return Set(tag, eLONG, values);
    }
    TiffFixture& Remove(uint16_t tag)
    {
        mTags.erase(tag);
        return *this;
    }
    // Data blocks: strips, or tiles when tiled.
    TiffFixture& Blocks(std::vector<std::string> blocks, bool tiled = false)
    {
        mBlocks = std::move(blocks);
        mTiled = tiled;
        return *this;
    }

    // An 8-bit strip image of width x height with samples per pixel and
    // photometric interpretation, one strip holding data.
    static TiffFixture Strip(uint32_t width, uint32_t height, uint32_t samples,
                             uint32_t photometric, const std::string& data)
    {
        TiffFixture fixture;
        fixture.Long(256, {width}).Long(257, {height});
        fixture.Short(258, std::vector<uint32_t>(samples, 8)).Short(259, {1});
        fixture.Short(262, {photometric}).Short(277, {samples}).Long(278, {height});
        fixture.Short(284, {1}).Blocks({data});
        return fixture;
    }

    // A side x side RGB image of one-row strips that all point at the same
    // single row of bytes: a file of a few bytes a row declaring side times
    // as many pixels as it holds.
    static TiffFixture SharedStrips(uint32_t side)
    {
        const uint32_t rowBytes = side * 3;
        TiffFixture fixture = Strip(side, side, 3, /*RGB*/ 2, std::string(rowBytes, 'x'));
        fixture.Long(278, {1}).Long(279, std::vector<uint32_t>(side, rowBytes));
        // The row follows the header, the ten tags, the bits per sample and
        // the offsets and counts tables.
        const uint32_t row = 8 + 2 + 10 * 12 + 4 + 6 + 2 * side * 4;
        return fixture.Long(273, std::vector<uint32_t>(side, row));
    }

    // Drops the last bytes of the built file, which are data.
    TiffFixture& CutTail(size_t bytes)
    {
        mCut = bytes;
        return *this;
    }

    // Header, directory, out-of-line values, then the data blocks.
    std::string Build() const
    {
        std::map<uint16_t, Entry> tags = mTags;
        const uint16_t offsetTag = mTiled ? 324 : 273;
        const uint16_t countTag = mTiled ? 325 : 279;
        std::vector<uint32_t> counts;
        for (const std::string& block : mBlocks)
            counts.push_back(uint32_t(block.size()));
        tags.emplace(offsetTag, Entry{eLONG, std::vector<uint32_t>(mBlocks.size())});
        tags.emplace(countTag, Entry{eLONG, counts});

        const size_t outOfLine = 8 + 2 + tags.size() * 12 + 4;
        size_t dataStart = outOfLine;
        for (const auto& entry : tags)
            if (entry.second.Bytes() > 4)
                dataStart += entry.second.Bytes();
        if (tags.at(offsetTag).mValues.size() == mBlocks.size()) {
            uint32_t offset = uint32_t(dataStart);
            for (size_t i = 0; i < mBlocks.size(); ++i) {
                tags.at(offsetTag).mValues[i] = offset;
                offset += uint32_t(mBlocks[i].size());
            }
        }

        std::string file = "II*";
        file += '\0';
        Put32(file, 8);
        std::string values;
        Put16(file, uint16_t(tags.size()));
        for (const auto& [tag, entry] : tags) {
            Put16(file, tag);
            Put16(file, entry.mType);
            Put32(file, uint32_t(entry.mValues.size()));
            std::string bytes;
            for (uint32_t value : entry.mValues)
                entry.mType == eSHORT ? Put16(bytes, uint16_t(value)) : Put32(bytes, value);
            if (bytes.size() <= 4) {
                bytes.resize(4, '\0');
                file += bytes;
            } else {
                Put32(file, uint32_t(outOfLine + values.size()));
                values += bytes;
            }
        }
        Put32(file, 0);
        file += values;
        for (const std::string& block : mBlocks)
            file += block;
        return file.substr(0, file.size() - (mCut < file.size() ? mCut : 0));
    }

    void Save(const std::string& path) const { std::ofstream(path, std::ios::binary) << Build(); }

private:
    struct Entry {
        uint16_t mType;
        std::vector<uint32_t> mValues;
        size_t Bytes() const { return mValues.size() * (mType == eSHORT ? 2 : 4); }
    };
    TiffFixture& Set(uint16_t tag, uint16_t type, std::vector<uint32_t> values)
    {
        mTags[tag] = Entry{type, std::move(values)};
        return *this;
    }
    static void Put16(std::string& out, uint16_t value)
    {
        out += char(value & 0xff);
        out += char(value >> 8);
    }
    static void Put32(std::string& out, uint32_t value)
    {
        Put16(out, uint16_t(value & 0xffff));
        Put16(out, uint16_t(value >> 16));
    }

    std::map<uint16_t, Entry> mTags;
    std::vector<std::string> mBlocks;
    bool mTiled = false;
    size_t mCut = 0;
};

}  // namespace rudsdk_20102

#endif  // TESTS_KRUDPLUGINS_IMAGES_TIFFFIXTURE_H
