/*
 * Collects tag values and data blocks through chained calls, then lays them out as header, blocks,
 * directory and long tag values. The layout is computed only in Build, so a later value for a tag
 * simply replaces an earlier one. Build works on a copy of the tags, so a fixture can be changed
 * and built again.
 */
#ifndef TESTS_KRUDPLUGINS_TIFFFIXTURE_H
#define TESTS_KRUDPLUGINS_TIFFFIXTURE_H

// A little-endian TIFF file put together tag by tag, for files no writer
// makes: odd layouts and hostile ones. Strip (or tile) data blocks follow
// the header; offsets and byte counts are filled in unless a test sets
// them itself.

#include <cstdint>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace rudsdk_20102 {

class TiffFixture {
public:
    enum { eSHORT = 3, eLONG = 4 };

    // Values come in as 32 bits for both types, but a SHORT keeps only its low 16 when written:
    // 65537 becomes 1.
    TiffFixture& Short(uint16_t tag, std::vector<uint32_t> values) { return Set(tag, eSHORT, values); }
    TiffFixture& Long(uint16_t tag, std::vector<uint32_t> values) { return Set(tag, eLONG, values); }
    // Build adds the block offset and byte count tags whenever they are absent, so removing those
    // leaves the computed ones in the file.
    TiffFixture& Remove(uint16_t tag)
    {
        mTags.erase(tag);
        return *this;
    }
    // Data blocks: strips, or tiles when tiled.
    TiffFixture& Blocks(std::vector<std::string> blocks, bool tiled = false)
    {
        mBlocks = std::move(blocks);
        // The flag only picks which offset and count tags Build fills in; the tile dimensions are
        // for the caller to set.
        mTiled = tiled;
        return *this;
    }

    // An 8-bit strip image of width x height with samples per pixel and
    // photometric interpretation, one strip holding data.
    static TiffFixture Strip(uint32_t width, uint32_t height, uint32_t samples, uint32_t photometric,
                             const std::string& data)
    {
        TiffFixture fixture;
        fixture.Long(256, {width}).Long(257, {height});
        fixture.Short(258, std::vector<uint32_t>(samples, 8)).Short(259, {1});
        fixture.Short(262, {photometric}).Short(277, {samples}).Long(278, {height});
        fixture.Short(284, {1}).Blocks({data});
        return fixture;
    }

    std::string Build() const
    {
        std::map<uint16_t, Entry> tags = mTags;
        std::vector<uint32_t> offsets;
        std::vector<uint32_t> counts;
        std::string body;
        for (const std::string& block : mBlocks) {
            offsets.push_back(uint32_t(8 + body.size()));
            counts.push_back(uint32_t(block.size()));
            body += block;
        }
        // The directory must start at an even offset; the filler byte is in no block's byte count.
        if (body.size() % 2)
            body += '\0';
        const uint16_t offsetTag = mTiled ? 324 : 273;
        const uint16_t countTag = mTiled ? 325 : 279;
        // emplace leaves an existing entry alone, which is how values set by a test win.
        tags.emplace(offsetTag, Entry{eLONG, offsets});
        tags.emplace(countTag, Entry{eLONG, counts});

        std::string file = "II*";
        file += '\0';
        Put32(file, uint32_t(8 + body.size()));
        file += body;
        const size_t ifd = file.size();
        // First byte behind the directory: a 2-byte entry count, 12 bytes per tag and a 4-byte
        // link. With 6 bytes of data and 10 tags, ifd is 14 and extra is 14 + 2 + 120 + 4 = 140.
        const size_t extra = ifd + 2 + tags.size() * 12 + 4;
        std::string outOfLine;
        Put16(file, uint16_t(tags.size()));
        // The map yields tags in ascending order, as TIFF requires of a directory.
        for (const auto& [tag, entry] : tags) {
            Put16(file, tag);
            Put16(file, entry.mType);
            Put32(file, uint32_t(entry.mValues.size()));
            std::string values;
            for (uint32_t value : entry.mValues)
                entry.mType == eSHORT ? Put16(values, uint16_t(value)) : Put32(values, value);
            // Up to four bytes sit in the entry itself; longer values go behind the directory and
            // the entry holds their offset. Two SHORTs fit, three do not.
            if (values.size() <= 4) {
                values.resize(4, '\0');
                file += values;
            } else {
                Put32(file, uint32_t(extra + outOfLine.size()));
                outOfLine += values;
            }
        }
        Put32(file, 0);
        return file + outOfLine;
    }

    void Save(const std::string& path) const { std::ofstream(path, std::ios::binary) << Build(); }

private:
    struct Entry {
        uint16_t mType;
        std::vector<uint32_t> mValues;
    };
    TiffFixture& Set(uint16_t tag, uint16_t type, std::vector<uint32_t> values)
    {
        mTags[tag] = Entry{type, std::move(values)};
        return *this;
    }
    // Low byte first, whatever the byte order of the host.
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
};

}  // namespace rudsdk_20102

#endif  // TESTS_KRUDPLUGINS_TIFFFIXTURE_H
