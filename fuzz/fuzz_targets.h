#pragma once
// The fuzz targets: each reads one input the way the program reads that kind
// of outside data. A refusal the reader reports as an AppError is a proper
// answer; a crash, any other exception, a broken round trip or a sanitizer
// report is a fault. libfuzzer_entry.cpp hands libFuzzer's inputs to one of
// them; the core tests replay the committed corpus (fuzz/corpus/<name>/)
// through all of them with the normal build.
#include <cstddef>
#include <cstdint>

namespace fuzz {

using Entry = int (*)(const std::uint8_t* data, std::size_t size);

// Unpacked size allowed for one workbook part: small, so an input that
// inflates a lot costs the fuzzer milliseconds, not seconds.
inline constexpr long long workbookPartLimit = 1024 * 1024;

int xlsxDecode(const std::uint8_t* data, std::size_t size);
int xlsxStream(const std::uint8_t* data, std::size_t size);
int xlsxParts(const std::uint8_t* data, std::size_t size);
int backupReader(const std::uint8_t* data, std::size_t size);
int documentCodec(const std::uint8_t* data, std::size_t size);
int dateReader(const std::uint8_t* data, std::size_t size);
int updateFeed(const std::uint8_t* data, std::size_t size);
int shiftTime(const std::uint8_t* data, std::size_t size);

}  // namespace fuzz
