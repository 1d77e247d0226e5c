// Stack used by one call of each routine built on the fast transforms, measured by running
// the call on a thread whose stack is painted with a pattern first: the deepest byte the
// pattern no longer holds is the call's depth (the thread's own start-up depth, measured
// on an empty call, taken off). The table states each limit; at N <= 1024 every routine
// stays within 16 KiB. Sanitizers change the frames, so the limits are not checked there.
#include <qvdsp/qv.hpp>

#include <gtest/gtest.h>

#include <pthread.h>

#include <complex>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define QV_STACK_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QV_STACK_SANITIZED 1
#endif
#endif

namespace {

constexpr std::size_t kThreadStack = 1 << 20;
constexpr unsigned char kPaint = 0xA5;

struct Job {
  std::function<void()> call;
};

void* run_job(void* p) {
  static_cast<Job*>(p)->call();
  return nullptr;
}

// Bytes of the painted stack that the call wrote below its top.
std::size_t stack_depth(const std::function<void()>& call) {
  std::vector<unsigned char> stack(kThreadStack + 4096);
  // pthread_attr_setstack wants the stack page-aligned.
  auto base = reinterpret_cast<std::uintptr_t>(stack.data());
  auto* lo = reinterpret_cast<unsigned char*>((base + 4095) / 4096 * 4096);
  std::memset(lo, kPaint, kThreadStack);
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstack(&attr, lo, kThreadStack);
  Job job{call};
  pthread_t t;
  if (pthread_create(&t, &attr, run_job, &job) != 0) {
    pthread_attr_destroy(&attr);
    ADD_FAILURE() << "pthread_create failed";
    return 0;
  }
  pthread_join(t, nullptr);
  pthread_attr_destroy(&attr);
  std::size_t i = 0;
  while (i < kThreadStack && lo[i] == kPaint) ++i;
  return kThreadStack - i;
}

template <class T> std::vector<T> noise(std::size_t n, unsigned seed) {
  std::mt19937 g(seed);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  std::vector<T> v(n);
  for (auto& e : v) e = static_cast<T>(u(g));
  return v;
}

// One row: a routine at size N (the transform's length; for the estimators the segment
// length 2M; for the correlations n; for qvchrp M+1) and its limit in bytes.
struct Row {
  const char* name;
  int N;
  std::size_t limit;
};

// Runs routine `name` at size N once, on buffers made beforehand.
std::function<void()> make_call(const std::string& name, int N) {
  auto f = std::make_shared<std::vector<float>>(noise<float>(8 * static_cast<std::size_t>(N) + 16, 1));
  auto g = std::make_shared<std::vector<float>>(noise<float>(8 * static_cast<std::size_t>(N) + 16, 2));
  auto d = std::make_shared<std::vector<double>>(noise<double>(8 * static_cast<std::size_t>(N) + 16, 3));
  auto e = std::make_shared<std::vector<double>>(noise<double>(8 * static_cast<std::size_t>(N) + 16, 4));
  auto i = std::make_shared<std::vector<int>>(8 * static_cast<std::size_t>(N) + 16, 7);
  auto fc = [](std::shared_ptr<std::vector<float>> v) {
    return reinterpret_cast<std::complex<float>*>(v->data());
  };
  auto dc = [](std::shared_ptr<std::vector<double>> v) {
    return reinterpret_cast<std::complex<double>*>(v->data());
  };
  const int M = N / 2, Lx = 4 * N - 1;
  if (name == "qvfft") return [=] { qvfft(fc(f), N, -1); };
  if (name == "qvrfft") return [=] { qvrfft(f->data(), N); };
  if (name == "qvifft") return [=] { qvifft(f->data(), N); };
  if (name == "qvdfft") return [=] { qvdfft(dc(d), N, -1); };
  if (name == "qvdrft") return [=] { qvdrft(d->data(), N); };
  if (name == "qvdift") return [=] { qvdift(d->data(), N); };
  if (name == "qvchrp")
    return [=] {
      int K, ierr;
      qvchrp(fc(f), N - 1, N / 2, 0.1f, 0.2f, fc(g), K, ierr);
    };
  if (name == "qvpowr")
    return [=] {
      int nseg, ierr;
      qvpowr(f->data(), g->data(), g->data() + N + 8, Lx, M, 2, 0.5f, nseg, ierr);
    };
  if (name == "qvpowi")
    return [=] {
      int nseg, ierr;
      qvpowi(i->data(), g->data(), g->data() + N + 8, Lx, M, 2, 0.5f, nseg, ierr);
    };
  if (name == "qvdpow")
    return [=] {
      int nseg, ierr;
      qvdpow(d->data(), e->data(), e->data() + N + 8, Lx, M, 2, 0.5f, nseg, ierr);
    };
  if (name == "qvcros")
    return [=] {
      int nseg, ierr;
      auto out = std::make_shared<std::vector<float>>(8 * static_cast<std::size_t>(N));
      qvcros(f->data(), g->data(), fc(out), fc(out) + N + 4, Lx, M, 2, 0.5f, nseg, ierr);
    };
  if (name == "qvdcro")
    return [=] {
      int nseg, ierr;
      auto out = std::make_shared<std::vector<double>>(8 * static_cast<std::size_t>(N));
      qvdcro(d->data(), e->data(), dc(out), dc(out) + N + 4, Lx, M, 2, 0.5f, nseg, ierr);
    };
  // Correlations: records in the first half, zeros after, so that every lag is valid.
  for (auto* v : {f.get(), g.get()}) std::fill(v->begin() + N / 2, v->end(), 0.0f);
  for (auto* v : {d.get(), e.get()}) std::fill(v->begin() + N / 2, v->end(), 0.0);
  if (name == "qvcorr")
    return [=] {
      int ierr;
      qvcorr(f->data(), g->data(), N + 1, 1, N / 4, ierr);
    };
  if (name == "qvdcor")
    return [=] {
      int ierr;
      qvdcor(d->data(), e->data(), N + 1, 1, N / 4, ierr);
    };
  if (name == "qvconv")
    return [=] {
      int ierr;
      qvconv(f->data(), g->data(), N + 1, N / 2, ierr);
    };
  ADD_FAILURE() << "no routine " << name;
  return [] {};
}

constexpr std::size_t KiB = 1024;
const char* const kRoutines[] = {"qvfft",  "qvrfft", "qvifft", "qvdfft", "qvdrft",
                                 "qvdift", "qvchrp", "qvpowr", "qvpowi", "qvdpow",
                                 "qvcros", "qvdcro", "qvcorr", "qvdcor", "qvconv"};

TEST(Stack, EachRoutineWithinItsLimit) {
#if defined(QV_STACK_SANITIZED)
  GTEST_SKIP() << "frames differ under the sanitizers";
#endif
  const std::size_t base = stack_depth([] {});
  // s390x's frames are larger than those of the other targets (each holds the ABI's
  // 160-byte register save area): there qvcros took 17.6 KiB at N = 1024 (qvpowr and
  // qvpowi 16.0 KiB), so the small sizes are held to 18 KiB, as qv.hpp says.
#if defined(__s390x__)
  const std::size_t small = 18 * KiB;
#else
  const std::size_t small = 16 * KiB;
#endif
  std::vector<Row> rows;
  for (const char* r : kRoutines) {
    rows.push_back({r, 64, small});
    rows.push_back({r, 1024, small});
    rows.push_back({r, 65536, 96 * KiB});
  }
  for (const Row& row : rows) {
    const std::size_t used = stack_depth(make_call(row.name, row.N)) - base;
    std::printf("stack %-7s N=%-6d %6zu bytes\n", row.name, row.N, used);
    EXPECT_LE(used, row.limit) << row.name << " N=" << row.N;
  }
}

}  // namespace
