#ifndef ORV_FUZZ_FUZZ_INPUT_H
#define ORV_FUZZ_FUZZ_INPUT_H

// Turns a fuzzer's bytes into numbers. Running out of bytes yields zeros, so
// every input is a valid (if short) case.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace orv_fuzz {

class FuzzInput {
 public:
  FuzzInput(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  size_t remaining() const { return size_ - pos_; }

  uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }

  // An int in [lo, hi].
  int IntIn(int lo, int hi) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = (v << 8) | Byte();
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo) + 1;
    return static_cast<int>(lo + static_cast<int64_t>(v % span));
  }

  // Any double bit pattern: NaNs, infinities, denormals included.
  double RawDouble() {
    uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits = (bits << 8) | Byte();
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
  }

  float RawFloat() {
    uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) bits = (bits << 8) | Byte();
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
  }

  // Mostly "ordinary" values with a steady share of special ones: a selector
  // byte picks a small integer, a moderate real, a special value or raw bits.
  double Double() {
    const uint8_t sel = Byte();
    switch (sel % 8) {
      case 0: return static_cast<double>(static_cast<int8_t>(Byte()));
      case 1: return static_cast<double>(static_cast<int16_t>((Byte() << 8) | Byte())) / 256.0;
      case 2: {
        static const double special[] = {0.0,     -0.0,  1.0,    -1.0,     INFINITY, -INFINITY, NAN,  1e-300,
                                         -1e-300, 1e300, -1e300, 4.9e-324, 2.2e-308, 1e-12,     1e-8, 0.5};
        return special[Byte() % 16];
      }
      case 3: return RawDouble();
      default: {
        // A moderate magnitude with a random exponent in [-20, 20].
        const double mant = static_cast<double>(static_cast<int16_t>((Byte() << 8) | Byte())) / 32768.0;
        return std::ldexp(mant, static_cast<int>(Byte() % 41) - 20);
      }
    }
  }

  float Float() { return static_cast<float>(Double()); }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

// A finding: abort so that both libFuzzer and the replay runner report it.
#define ORV_FUZZ_CHECK(cond)                                                         \
  do {                                                                               \
    if (!(cond)) {                                                                   \
      std::fprintf(stderr, "check failed: %s (%s:%d)\n", #cond, __FILE__, __LINE__); \
      std::fflush(stderr);                                                           \
      std::abort();                                                                  \
    }                                                                                \
  } while (0)

}  // namespace orv_fuzz

#endif
