// The one assertion for "this throws that exception of our family, with this
// number and this text": every test checks failures through it, so a wrong
// type, number or text says what was thrown instead.
//
//   EXPECT_KC_THROW(database->Commit(), KcDatabaseException, DatabaseError::NoConnection);
//   EXPECT_KC_THROW(adapter.Load(), KcException, 2, "File [x] does not exist");
//   EXPECT_KC_THROW(backend->Open(), KcDatabaseException, 0, ::testing::HasSubstr("Table unknown"));
//   EXPECT_TRUE(ThrowsKcOfType([&] { stream.Load(); }, AdapterErrorType, XmlParseFailed));
//   const std::string text = ThrownText<KcDatabaseException>([&] { backend->Open(); }, 0);
//
// A type with a static Type (KcDatabaseException, KcComException) is also
// checked by its type number; plain KcException leaves that to
// ThrowsKcOfType. The text is matched exactly when given as a string, by any
// gmock matcher otherwise, and not at all when left out.
#pragma once

#include "support/Exception.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <exception>
#include <sstream>
#include <string>
#include <utility>

namespace kc_test {

using TextMatcher = ::testing::Matcher<const std::string&>;

inline std::string Describe(const KcException& thrown)
{
  return "type " + std::to_string(thrown.GetType()) + ", number " + std::to_string(thrown.GetMessage()) +
         ", text \"" + thrown.GetMessageText() + "\"";
}

inline ::testing::AssertionResult CheckKc(const KcException& thrown, std::uint32_t type, bool checkType,
                                          std::uint32_t number, const TextMatcher& text)
{
  if ((checkType && thrown.GetType() != type) || thrown.GetMessage() != number)
    return ::testing::AssertionFailure()
           << "threw " << Describe(thrown) << "; wanted "
           << (checkType ? "type " + std::to_string(type) + ", " : std::string()) << "number " << number;
  ::testing::StringMatchResultListener listener;
  if (!text.MatchAndExplain(thrown.GetMessageText(), &listener)) {
    std::ostringstream wanted;
    text.DescribeTo(&wanted);
    return ::testing::AssertionFailure() << "threw " << Describe(thrown) << "; wanted a text that "
                                         << wanted.str() << " " << listener.str();
  }
  return ::testing::AssertionSuccess();
}

// Passes when call() throws an E (or a class derived from it) with this
// message number and a text the matcher accepts.
template <typename E = KcException, typename Call>
::testing::AssertionResult ThrowsKc(Call&& call, std::uint32_t number, const TextMatcher& text = ::testing::_)
{
  try {
    call();
  } catch (const E& thrown) {
    if constexpr (requires { E::Type; })
      return CheckKc(thrown, E::Type, true, number, text);
    else
      return CheckKc(thrown, 0, false, number, text);
  } catch (const KcException& other) {
    return ::testing::AssertionFailure()
           << "threw another exception class of the family: " << Describe(other);
  } catch (const std::exception& other) {
    return ::testing::AssertionFailure() << "threw a std::exception: " << other.what();
  } catch (...) {
    return ::testing::AssertionFailure() << "threw something outside the KcException family";
  }
  return ::testing::AssertionFailure() << "threw nothing; wanted number " << number;
}

// The same for a KcException identified by its type number alone.
template <typename Call>
::testing::AssertionResult ThrowsKcOfType(Call&& call, std::uint32_t type, std::uint32_t number,
                                          const TextMatcher& text = ::testing::_)
{
  try {
    call();
  } catch (const KcException& thrown) {
    return CheckKc(thrown, type, true, number, text);
  } catch (const std::exception& other) {
    return ::testing::AssertionFailure() << "threw a std::exception: " << other.what();
  } catch (...) {
    return ::testing::AssertionFailure() << "threw something outside the KcException family";
  }
  return ::testing::AssertionFailure() << "threw nothing; wanted type " << type << ", number " << number;
}

// For a test that goes on to use the text: the text of the E that call()
// throws. A throw of anything else, another number or no throw at all fails
// the test, and the text is then empty.
template <typename E = KcException, typename Call>
std::string ThrownText(Call&& call, std::uint32_t number)
{
  std::string text;
  const auto keep = ::testing::Truly([&](const std::string& thrown) {
    text = thrown;
    return true;
  });
  EXPECT_TRUE(ThrowsKc<E>(std::forward<Call>(call), number, keep));
  return text;
}

}  // namespace kc_test

#define EXPECT_KC_THROW(statement, Exception, number, ...) \
  EXPECT_TRUE(::kc_test::ThrowsKc<Exception>([&] { statement; }, (number)__VA_OPT__(, ) __VA_ARGS__))
#define ASSERT_KC_THROW(statement, Exception, number, ...) \
  ASSERT_TRUE(::kc_test::ThrowsKc<Exception>([&] { statement; }, (number)__VA_OPT__(, ) __VA_ARGS__))
