#pragma once
// <coroutine> where the standard library has it; otherwise (the web build's
// older libc++ under clang 14) the same machinery from
// <experimental/coroutine>, named as the standard names it.

#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::noop_coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
} // namespace std
#endif
