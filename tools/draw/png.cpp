/*
 * Builds PNG files from raw RGBA pixels or palette indices, using its own zlib compressor. Pixels
 * first go through filterRows, which picks a predictor per row. zlibCompress then wraps deflate's
 * single fixed-Huffman block in a zlib header and an Adler-32 trailer. png lays out the signature
 * and the IHDR, optional PLTE and tRNS, IDAT and IEND chunks, each with a length prefix and a CRC.
 * deflate writes through BitWriter, whose finish must be called last to flush any partial byte.
 */
#include "png.hpp"

#include <array>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace nibdraw {
namespace {

// Collects bits into acc_, with fill_ counting how many of its low bits are in use; each full byte
// moves to out_.
class BitWriter {
public:
    // Writes the low count bits of value, least significant first, the order deflate uses for
    // header fields and extra bits.
    void bits(std::uint32_t value, int count) {
        for (int i = 0; i < count; ++i) {
            acc_ |= ((value >> i) & 1u) << fill_;
            if (++fill_ == 8) flush();
        }
    }
    // Huffman codes go most significant bit first.
    void code(std::uint32_t value, int count) {
        // Sending one bit at a time from the top reverses the order: code(0b110, 3) emits 1, 1, 0.
        for (int i = count - 1; i >= 0; --i) bits((value >> i) & 1u, 1);
    }
    Bytes finish() {
        // A partial last byte is padded with zero high bits; out_ is moved out, so the writer is
        // spent afterwards.
        if (fill_ > 0) flush();
        return std::move(out_);
    }

private:
    void flush() {
        out_.push_back(static_cast<std::uint8_t>(acc_));
        acc_ = 0;
        fill_ = 0;
    }
    Bytes out_;
    std::uint32_t acc_ = 0;
    int fill_ = 0;
};

// Length symbols 257 to 285: a match length is its symbol's base plus that many extra bits; 258
// has its own symbol with no extra bits.
constexpr std::array<int, 29> kLengthBase{3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                          31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<int, 29> kLengthExtra{0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                           2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
// Distance symbols 0 to 29, read the same way as the length tables, reaching 24577 plus 13 extra
// bits.
constexpr std::array<int, 30> kDistBase{1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                        33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                        1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<int, 30> kDistExtra{0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                         6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// Fixed code lengths: symbols 0-143 take 8 bits, 144-255 take 9, 256-279 take 7 and 280-287 take
// 8. For example 'A' (65) becomes 0x30+65 = 0x71 in 8 bits, and end of block (256) is seven zero
// bits.
void literal(BitWriter& w, int v) {
    if (v < 144)
        w.code(static_cast<std::uint32_t>(0x30 + v), 8);
    else if (v < 256)
        w.code(static_cast<std::uint32_t>(0x190 + v - 144), 9);
    else if (v < 280)
        w.code(static_cast<std::uint32_t>(v - 256), 7);
    else
        w.code(static_cast<std::uint32_t>(0xC0 + v - 280), 8);
}

void match(BitWriter& w, int length, int distance) {
    // Scans down to the last symbol whose base does not exceed length, which must be 3 to 258.
    // Length 12 finds base 11 at index 8, so symbol 265 is sent with one extra bit holding 1.
    int lc = 28;
    while (kLengthBase[static_cast<std::size_t>(lc)] > length) --lc;
    literal(w, 257 + lc);
    w.bits(static_cast<std::uint32_t>(length - kLengthBase[static_cast<std::size_t>(lc)]),
           kLengthExtra[static_cast<std::size_t>(lc)]);
    // Distance 100 finds base 97 at index 13, sent as the 5-bit fixed code 13 followed by five
    // extra bits holding 3.
    int dc = 29;
    while (kDistBase[static_cast<std::size_t>(dc)] > distance) --dc;
    w.code(static_cast<std::uint32_t>(dc), 5);
    w.bits(static_cast<std::uint32_t>(distance - kDistBase[static_cast<std::size_t>(dc)]),
           kDistExtra[static_cast<std::size_t>(dc)]);
}

// One fixed-Huffman block, greedy LZ77 over a 32 KiB window.
Bytes deflate(const Bytes& data) {
    constexpr int kWindow = 32768;
    constexpr int kHashSize = 1 << 15;
    constexpr int kMaxChain = 128;
    BitWriter w;
    // BFINAL, then BTYPE 01 on the next line; both go out least significant bit first.
    w.bits(1, 1);  // final block
    w.bits(1, 2);  // fixed codes
    // head maps a three-byte hash to the latest position having it, and prev links each position
    // to the previous one with the same hash, so candidates come newest first.
    std::vector<int> head(kHashSize, -1);
    std::vector<int> prev(data.size(), -1);
    const int n = static_cast<int>(data.size());
    auto hash = [&](int i) {
        return ((data[static_cast<std::size_t>(i)] << 10) ^ (data[static_cast<std::size_t>(i + 1)] << 5) ^
                data[static_cast<std::size_t>(i + 2)]) &
               (kHashSize - 1);
    };
    auto insert = [&](int i) {
        // Positions with fewer than three bytes left cannot be hashed and stay out of the chains.
        if (i + 2 >= n) return;
        const int h = hash(i);
        prev[static_cast<std::size_t>(i)] = head[static_cast<std::size_t>(h)];
        head[static_cast<std::size_t>(h)] = i;
    };
    int i = 0;
    while (i < n) {
        int bestLength = 0;
        int bestDistance = 0;
        if (i + 2 < n) {
            int candidate = head[static_cast<std::size_t>(hash(i))];
            // Tries at most kMaxChain candidates and stops at the first one beyond the window; a
            // hash collision only yields a short or zero length from the byte compare.
            for (int chain = 0; candidate >= 0 && i - candidate <= kWindow && chain < kMaxChain; ++chain) {
                int length = 0;
                // 258 is deflate's longest match, and the compared run may reach past i, which
                // LZ77 allows.
                while (length < 258 && i + length < n &&
                       data[static_cast<std::size_t>(candidate + length)] == data[static_cast<std::size_t>(i + length)])
                    ++length;
                // Strictly greater keeps the nearest of equally long candidates, since the chain
                // runs newest first.
                if (length > bestLength) {
                    bestLength = length;
                    bestDistance = i - candidate;
                }
                candidate = prev[static_cast<std::size_t>(candidate)];
            }
        }
        if (bestLength >= 3) {
            match(w, bestLength, bestDistance);
            // Each position the match covers is still inserted, so later matches can start inside
            // it.
            for (int k = 0; k < bestLength; ++k) insert(i + k);
            i += bestLength;
        } else {
            literal(w, data[static_cast<std::size_t>(i)]);
            insert(i);
            ++i;
        }
    }
    // End-of-block symbol; empty input yields only the block header and this symbol.
    literal(w, 256);
    return w.finish();
}

std::uint32_t crc32(const std::uint8_t* p, std::size_t n, std::uint32_t crc = 0) {
    // CRC-32 as PNG defines it, with the table built once on the first call.
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    // Inverting on entry and exit lets the result of one call be passed back in to continue over
    // more bytes; the default 0 starts fresh.
    crc = ~crc;
    for (std::size_t i = 0; i < n; ++i) crc = table[(crc ^ p[i]) & 0xFFu] ^ (crc >> 8);
    return ~crc;
}

void put32(Bytes& out, std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<std::uint8_t>(v >> s));
}

// The CRC covers the type and the body but not the length.
void chunk(Bytes& png, const char* type, const Bytes& body) {
    put32(png, static_cast<std::uint32_t>(body.size()));
    Bytes typed(type, type + 4);
    typed.insert(typed.end(), body.begin(), body.end());
    png.insert(png.end(), typed.begin(), typed.end());
    put32(png, crc32(typed.data(), typed.size()));
}

// Returns whichever neighbour (left a, up b, upper-left c) is nearest a+b-c, with ties going to a,
// then b. For a=10, b=20, c=15: p=15, distances 5, 5 and 0, so c.
int paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return a;
    return pb <= pc ? b : c;
}

// Each row with the filter that gives the smallest sum of absolute values.
Bytes filterRows(std::int32_t height, std::size_t stride, std::size_t bpp, const Bytes& raw) {
    Bytes out;
    // The row above the first is treated as zeros, as PNG specifies.
    Bytes zero(stride, 0);
    for (std::int32_t y = 0; y < height; ++y) {
        const std::uint8_t* row = raw.data() + static_cast<std::size_t>(y) * stride;
        const std::uint8_t* up = y > 0 ? row - stride : zero.data();
        Bytes best;
        long bestScore = -1;
        for (int type = 0; type < 5; ++type) {
            Bytes candidate{static_cast<std::uint8_t>(type)};
            long score = 0;
            for (std::size_t i = 0; i < stride; ++i) {
                // Bytes to the left of the first pixel count as zero; stepping back bpp bytes
                // compares the same channel of the previous pixel.
                const int a = i >= bpp ? row[i - bpp] : 0;
                const int b = up[i];
                const int c = i >= bpp ? up[i - bpp] : 0;
                int predictor = 0;
                if (type == 1) predictor = a;
                if (type == 2) predictor = b;
                if (type == 3) predictor = (a + b) / 2;
                if (type == 4) predictor = paeth(a, b, c);
                const auto v = static_cast<std::uint8_t>(row[i] - predictor);
                candidate.push_back(v);
                // Residues are scored as signed bytes, so 255 counts as 1. On a tie the lower
                // filter type is kept.
                score += v < 128 ? v : 256 - v;
            }
            if (bestScore < 0 || score < bestScore) {
                bestScore = score;
                best = std::move(candidate);
            }
        }
        out.insert(out.end(), best.begin(), best.end());
    }
    return out;
}

Bytes png(std::int32_t width, std::int32_t height, std::uint8_t colorType, const Bytes& filtered, const Bytes& palette,
          const Bytes& alpha) {
    Bytes out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    put32(header, static_cast<std::uint32_t>(width));
    put32(header, static_cast<std::uint32_t>(height));
    // Bit depth 8, followed by compression, filter and interlace methods, all 0.
    header.insert(header.end(), {8, colorType, 0, 0, 0});
    chunk(out, "IHDR", header);
    if (!palette.empty()) chunk(out, "PLTE", palette);
    if (!alpha.empty()) chunk(out, "tRNS", alpha);
    chunk(out, "IDAT", zlibCompress(filtered));
    chunk(out, "IEND", {});
    return out;
}

}  // namespace

Bytes zlibCompress(const Bytes& data) {
    // zlib header for deflate with a 32 KiB window; as a 16-bit number it is divisible by 31, as
    // the format requires.
    Bytes out{0x78, 0x01};
    const Bytes body = deflate(data);
    out.insert(out.end(), body.begin(), body.end());
    // Adler-32 of the uncompressed data, stored big-endian after the deflate body.
    std::uint32_t a = 1, b = 0;
    for (const std::uint8_t v : data) {
        a = (a + v) % 65521;
        b = (b + a) % 65521;
    }
    put32(out, (b << 16) | a);
    return out;
}

Bytes encodePngRgba(std::int32_t width, std::int32_t height, const Bytes& rgba) {
    // Each RGBA row is width*4 bytes, and filtering steps back 4 bytes per pixel.
    return png(width, height, 6, filterRows(height, static_cast<std::size_t>(width) * 4, 4, rgba), {}, {});
}

Bytes encodePngIndexed(std::int32_t width, std::int32_t height, const Bytes& indices, const Bytes& palette,
                       const Bytes& alpha) {
    return png(width, height, 3, filterRows(height, static_cast<std::size_t>(width), 1, indices), palette, alpha);
}

void writeFile(const std::string& path, const Bytes& bytes) {
    // A failure to open or to write leaves the stream failed, and either case throws.
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}

void writeFile(const std::string& path, const std::string& text) { writeFile(path, Bytes(text.begin(), text.end())); }

}  // namespace nibdraw
