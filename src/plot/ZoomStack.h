// The zoom-back stack: each element holds the four axis bounds (as stored in
// the axes, so exponents on logarithmic axes) from before one zoom. Owned by
// TPlot; used from the plot's thread only.
#pragma once

#include <memory>

struct TStackElement {
  TStackElement(long double xLow, long double xHigh, long double yLow, long double yHigh)
      : xLower(xLow), xUpper(xHigh), yLower(yLow), yUpper(yHigh)
  {
  }
  long double xLower;
  long double xUpper;
  long double yLower;
  long double yUpper;
  std::unique_ptr<TStackElement> below;
};

class TStack {
public:
  TStack() = default;
  ~TStack() { Clear(); }
  TStack(const TStack&) = delete;
  TStack& operator=(const TStack&) = delete;

  void Push(std::unique_ptr<TStackElement> element);
  // The top element, handed to the caller; null when the stack is empty.
  std::unique_ptr<TStackElement> Pop();
  // Frees the elements one by one, so a deep stack never recurses.
  void Clear();
  bool IsEmpty() const { return top_ == nullptr; }

private:
  std::unique_ptr<TStackElement> top_;
};
