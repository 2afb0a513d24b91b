#pragma once

#include <cstdint>

// COM-style result codes of the few functions that answer them.
namespace wl
{
using HRESULT = std::int32_t;

constexpr HRESULT S_OK = 0;
constexpr HRESULT E_ACCESSDENIED = static_cast<HRESULT>(0x80070005u);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
} // namespace wl
