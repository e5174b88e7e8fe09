// Looks for a loop in rendered sound: reads raw 16-bit stereo (the SDL disk
// driver's file) and reports
//  - exact repeats: any window of the given length that occurs twice,
//    sample for sample (rolling hash over every start, checked in full);
//  - near repeats: the strongest normalised match between the signal and
//    itself shifted by at least the window, from an FFT autocorrelation,
//    which a loop at its length shows as a peak near 1.
// Windows that are nearly silent are left out: silence always matches.
//   rookshot-audio-repeats FILE [--rate 22050] [--window 2] [--skip 1]
#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

using Complex = std::complex<double>;

void Fft(std::vector<Complex>& a, bool inverse) {
  const size_t n = a.size();
  for (size_t i = 1, j = 0; i < n; ++i) {
    size_t bit = n >> 1;
    for (; (j & bit) != 0; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  for (size_t len = 2; len <= n; len <<= 1) {
    const double angle = 2 * M_PI / static_cast<double>(len) * (inverse ? 1 : -1);
    const Complex step(std::cos(angle), std::sin(angle));
    for (size_t i = 0; i < n; i += len) {
      Complex w(1);
      for (size_t k = 0; k < len / 2; ++k) {
        const Complex u = a[i + k];
        const Complex v = a[i + k + len / 2] * w;
        a[i + k] = u + v;
        a[i + k + len / 2] = u - v;
        w *= step;
      }
    }
  }
  if (inverse) {
    for (Complex& x : a) x /= static_cast<double>(n);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: rookshot-audio-repeats FILE [--rate HZ] [--window S] [--skip S]\n");
    return 2;
  }
  double rate = 22050;
  double windowSeconds = 2;
  double skipSeconds = 1;
  for (int i = 2; i + 1 < argc; i += 2) {
    const std::string flag = argv[i];
    const double value = std::atof(argv[i + 1]);
    if (flag == "--rate") rate = value;
    if (flag == "--window") windowSeconds = value;
    if (flag == "--skip") skipSeconds = value;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in.eof() && bytes.empty()) {
    std::fprintf(stderr, "cannot read %s\n", argv[1]);
    return 2;
  }
  // Interleaved left/right; both channels go into the hash, their sum into
  // the correlation.
  const size_t frames = bytes.size() / 4;
  std::vector<int32_t> key(frames);
  std::vector<double> mono(frames);
  for (size_t i = 0; i < frames; ++i) {
    int16_t l = 0;
    int16_t r = 0;
    std::memcpy(&l, &bytes[i * 4], 2);
    std::memcpy(&r, &bytes[i * 4 + 2], 2);
    key[i] = (static_cast<int32_t>(static_cast<uint16_t>(l)) << 16) | static_cast<uint16_t>(r);
    mono[i] = (static_cast<double>(l) + r) / 65536.0;
  }
  const auto skip = static_cast<size_t>(skipSeconds * rate);
  const auto window = static_cast<size_t>(windowSeconds * rate);
  std::printf("audio: %.1f s of sound at %.0f Hz, %.1f s windows, first %.1f s skipped\n",
              static_cast<double>(frames) / rate, rate, windowSeconds, skipSeconds);
  if (frames < skip + 2 * window) {
    std::printf("audio: too short\n");
    return 1;
  }

  // Energy of each window, from running sums, to leave out the silent ones.
  std::vector<double> energy(frames + 1, 0);
  for (size_t i = 0; i < frames; ++i) energy[i + 1] = energy[i] + mono[i] * mono[i];
  const auto windowEnergy = [&](size_t at) { return energy[at + window] - energy[at]; };
  const double quiet = 1e-6 * static_cast<double>(window);  // about -60 dB of full scale

  // Exact repeats.
  const uint64_t base = 1000003;
  uint64_t power = 1;
  for (size_t i = 0; i < window; ++i) power *= base;
  std::unordered_map<uint64_t, size_t> seen;
  seen.reserve(frames);
  uint64_t hash = 0;
  size_t exact = 0;
  size_t silent = 0;
  double firstAt = -1;
  double firstLag = -1;
  for (size_t i = skip; i < frames; ++i) {
    hash = hash * base + static_cast<uint32_t>(key[i]);
    if (i >= skip + window) hash -= power * static_cast<uint32_t>(key[i - window]);
    if (i + 1 < skip + window) continue;
    const size_t start = i + 1 - window;
    if (windowEnergy(start) < quiet) {
      ++silent;
      continue;
    }
    auto [it, fresh] = seen.emplace(hash, start);
    if (fresh) continue;
    const size_t earlier = it->second;
    if (std::equal(key.begin() + static_cast<std::ptrdiff_t>(earlier),
                   key.begin() + static_cast<std::ptrdiff_t>(earlier + window),
                   key.begin() + static_cast<std::ptrdiff_t>(start))) {
      if (exact == 0) {
        firstAt = static_cast<double>(start) / rate;
        firstLag = static_cast<double>(start - earlier) / rate;
      }
      ++exact;
    }
  }
  std::printf("audio: %zu window starts compared, %zu silent left out\n", frames - skip - window + 1 - silent, silent);
  if (exact == 0) {
    std::printf("exact repeats: none (no %.1f s window occurs twice)\n", windowSeconds);
  } else {
    std::printf("exact repeats: %zu window starts repeat an earlier window; first at %.3f s, %.3f s after its twin\n",
                exact, firstAt, firstLag);
  }

  // Near repeats: normalised autocorrelation for lags of a window or more.
  const size_t count = frames - skip;
  size_t n = 1;
  while (n < 2 * count) n <<= 1;
  std::vector<Complex> a(n, 0);
  double mean = 0;
  for (size_t i = 0; i < count; ++i) mean += mono[skip + i];
  mean /= static_cast<double>(count);
  for (size_t i = 0; i < count; ++i) a[i] = mono[skip + i] - mean;
  Fft(a, false);
  for (Complex& x : a) x = Complex(std::norm(x), 0);
  Fft(a, true);
  // Normalised by the energy of the overlapping parts, so a lag late in the
  // take is judged on what it overlaps.
  std::vector<double> centred(count + 1, 0);
  for (size_t i = 0; i < count; ++i) {
    const double x = mono[skip + i] - mean;
    centred[i + 1] = centred[i] + x * x;
  }
  double best = 0;
  size_t bestLag = 0;
  for (size_t lag = window; lag + window <= count; ++lag) {
    const double head = centred[count - lag];
    const double tail = centred[count] - centred[lag];
    const double norm = std::sqrt(head * tail);
    if (norm <= 0) continue;
    const double r = a[lag].real() / norm;
    if (r > best) {
      best = r;
      bestLag = lag;
    }
  }
  std::printf("near repeats: strongest match %.3f, the sound against itself %.3f s later (1 = a loop)\n", best,
              static_cast<double>(bestLag) / rate);
  return exact == 0 ? 0 : 1;
}
