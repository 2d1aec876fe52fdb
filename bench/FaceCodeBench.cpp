// The face code against the plain way to the same end:
//   face codes   10,000 faces of 339 values encoded into their 565-character codes and decoded
//                again, against a plain loop doing the same integer packing into a buffer and
//                back (no checks, no text)

#include "BenchRatio.h"

#include <cmath>
#include <string>
#include <vector>

#include "actor/FaceCode.h"

namespace {

// Times a round trip of faces through the text code against a hand-written loop that packs and
// unpacks the same values as integers. Both sides read the one set of faces that Faces builds, and
// they fetch it before the timed loop, so making the random values is not counted. Each adds one
// decoded value per face to a sum that is handed to the benchmark library, so the work cannot be
// dropped as unused.
constexpr int kFaces = 10000;
// Must stay a multiple of three: the packing loops read face[i + 2] and write back[i + 2] with no
// check for a short last group.
constexpr int kValues = 339;

const std::vector<std::vector<float>>& Faces() {
    static const std::vector<std::vector<float>> faces = [] {
        std::vector<std::vector<float>> out(kFaces, std::vector<float>(kValues));
        uint32_t seed = 12345;
        for (auto& face : out)
            for (float& v : face) {
                seed = seed * 1664525u + 1013904223u;
                // Yields values in [0, 1), so the rounded thousandths below lie between 0 and
                // 1000.
                v = static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
            }
        return out;
    }();
    return faces;
}

void BM_FaceCodes(benchmark::State& state) {
    const auto& faces = Faces();
    std::vector<float> back;
    double sum = 0;
    for (auto _ : state) {
        for (const auto& face : faces) {
            const std::optional<std::string> code = zirvel::EncodeFaceData(std::span<const float>(face));
            zirvel::DecodeFaceData(*code, back);
            sum += back[7];
        }
    }
    benchmark::DoNotOptimize(sum);
}

void BM_PlainPacking(benchmark::State& state) {
    const auto& faces = Faces();
    // Five characters for three values: 339 / 3 * 5 = 565.
    std::vector<char> buffer(kValues / 3 * 5);
    std::vector<float> back(kValues);
    double sum = 0;
    for (auto _ : state) {
        for (const auto& face : faces) {
            char* out = buffer.data();
            for (int i = 0; i < kValues; i += 3) {
                // Three values share a 30-bit word, ten bits each, first value highest. At most
                // 1000 fits under 1023, so no field spills into its neighbour; 0.5 is stored as
                // 500.
                const uint32_t word = (static_cast<uint32_t>(std::nearbyint(face[i] * 1000.0f)) << 20) |
                                      (static_cast<uint32_t>(std::nearbyint(face[i + 1] * 1000.0f)) << 10) |
                                      static_cast<uint32_t>(std::nearbyint(face[i + 2] * 1000.0f));
                // Cuts the word into five six-bit pieces, highest first. Adding 60 gives character
                // codes 60 to 123, which fit a signed char.
                for (int s = 24; s >= 0; s -= 6) *out++ = static_cast<char>(60 + ((word >> s) & 63));
            }
            const char* in = buffer.data();
            for (int i = 0; i < kValues; i += 3) {
                uint32_t word = 0;
                // Adding 4 and masking undoes the 60, as 60 + 4 = 64 wraps to 0: 60 gives 0 and
                // 123 gives 63.
                for (int c = 0; c < 5; ++c) word = (word << 6) | ((static_cast<uint32_t>(*in++) + 4) & 63);
                back[i] = static_cast<float>(word >> 20 & 1023) / 1000.0f;
                back[i + 1] = static_cast<float>(word >> 10 & 1023) / 1000.0f;
                back[i + 2] = static_cast<float>(word & 1023) / 1000.0f;
            }
            sum += back[7];
        }
    }
    benchmark::DoNotOptimize(sum);
}

BENCHMARK(BM_FaceCodes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainPacking)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return bench::RunWithRatios(argc, argv, {{"face codes vs plain packing", "BM_FaceCodes", "BM_PlainPacking", 1.5}});
}
