#include "plot/ZoomStack.h"

void TStack::Push(std::unique_ptr<TStackElement> element)
{
  if (element) {
    element->below = std::move(top_);
    top_ = std::move(element);
  }
}

std::unique_ptr<TStackElement> TStack::Pop()
{
  std::unique_ptr<TStackElement> element = std::move(top_);
  if (element) {
    top_ = std::move(element->below);
  }
  return element;
}

void TStack::Clear()
{
  while (top_) {
    top_ = std::move(top_->below);
  }
}
