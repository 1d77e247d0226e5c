// Standard input of the tours in the browser: std::cin reads the lines typed in the
// page's terminal pane. A read that finds no line waits for one (Asyncify unwinds the
// program to the browser's event loop and resumes it when the page hands a line over).
#include <emscripten.h>

#include <iostream>
#include <streambuf>

// Copies up to cap bytes of typed input (lines ending in '\n') to buf, waiting until
// there is some; returns how many, 0 at the end of input.
EM_ASYNC_JS(int, qv_page_read, (char* buf, int cap), {
  const bytes = await Module.page.read(cap);
  HEAPU8.set(bytes, buf);
  return bytes.length;
});

namespace {

class PageInput final : public std::streambuf {
 protected:
  int_type underflow() override {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    std::cout.flush();  // the prompt before the wait
    const int n = qv_page_read(buf_, sizeof buf_);
    if (n <= 0) return traits_type::eof();
    setg(buf_, buf_, buf_ + n);
    return traits_type::to_int_type(*gptr());
  }

 private:
  char buf_[4096];
};

PageInput page_input;

// Runs before main: from then on std::cin reads from the page.
[[maybe_unused]] const bool installed = [] {
  std::cin.rdbuf(&page_input);
  return true;
}();

}  // namespace
