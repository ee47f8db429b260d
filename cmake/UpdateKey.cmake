# The check of the update list's public key (TWV_UPDATE_PUBLIC_KEY) and the table of keys of small
# order it refuses. Included by cmake/Update.cmake, and by the key check's test, which runs the same
# check on a table of keys in script mode (cmake -P).
#
# Under a key of small order no list can ever verify: update/Ed25519.cpp refuses such keys before
# verifying, since forged signatures verify under them. A build configured with one would refuse
# every list, so the configuration stops instead. The keys live in update/SmallOrderKeys.txt alone;
# this file checks the configured key against it and writes it out as the C++ table.

get_filename_component(TWV_SMALL_ORDER_KEYS_FILE "${CMAKE_CURRENT_LIST_DIR}/../update/SmallOrderKeys.txt" ABSOLUTE)

# A public key: 32 bytes as hexadecimal digits, two a byte, the last byte's top bit the sign of x.
set(TWV_UPDATE_KEY_HEX_DIGITS 64)
math(EXPR TWV_UPDATE_KEY_LAST_BYTE_DIGIT "${TWV_UPDATE_KEY_HEX_DIGITS} - 2")
# The high digit of the last byte without the sign bit.
set(TWV_UPDATE_KEY_HIGH_DIGIT_WITHOUT_SIGN 0x7)

# Sets <out> to the key in lower case with the sign bit cleared; the key is 64 hexadecimal digits.
function(twv_update_key_without_sign key out)
    string(TOLOWER "${key}" key)
    string(SUBSTRING "${key}" 0 ${TWV_UPDATE_KEY_LAST_BYTE_DIGIT} head)
    string(SUBSTRING "${key}" ${TWV_UPDATE_KEY_LAST_BYTE_DIGIT} 1 high)
    math(EXPR low_index "${TWV_UPDATE_KEY_LAST_BYTE_DIGIT} + 1")
    string(SUBSTRING "${key}" ${low_index} 1 low)
    # 0 to 7, which read the same in decimal as in hexadecimal.
    math(EXPR high "0x${high} & ${TWV_UPDATE_KEY_HIGH_DIGIT_WITHOUT_SIGN}")
    set(${out} "${head}${high}${low}" PARENT_SCOPE)
endfunction()

# Sets <out> to the list of keys of small order. A line of the table that is no key in the table's
# form (64 lower-case digits, the sign bit clear) stops the configuration: a key the checks could
# never match would let that key through.
function(twv_small_order_keys out)
    file(STRINGS "${TWV_SMALL_ORDER_KEYS_FILE}" lines REGEX "^[^#]")
    set(keys "")
    foreach(line ${lines})
        string(STRIP "${line}" key)
        if(key STREQUAL "")
            continue()
        endif()
        string(LENGTH "${key}" length)
        set(form_ok FALSE)
        if(length EQUAL TWV_UPDATE_KEY_HEX_DIGITS AND key MATCHES "^[0-9a-f]+$")
            twv_update_key_without_sign("${key}" without_sign)
            if(without_sign STREQUAL key)
                set(form_ok TRUE)
            endif()
        endif()
        if(NOT form_ok)
            message(FATAL_ERROR "${TWV_SMALL_ORDER_KEYS_FILE} must hold 64 lower-case hexadecimal digits a line, the sign bit clear, not '${line}'")
        endif()
        list(APPEND keys "${key}")
    endforeach()
    set(${out} "${keys}" PARENT_SCOPE)
endfunction()

# Stops the configuration when <key> is no 32-byte public key in hexadecimal digits (either case),
# or is a key of small order with or without the sign bit.
function(twv_check_update_public_key key)
    string(LENGTH "${key}" length)
    if(NOT length EQUAL TWV_UPDATE_KEY_HEX_DIGITS OR NOT key MATCHES "^[0-9a-fA-F]+$")
        message(FATAL_ERROR "TWV_UPDATE_PUBLIC_KEY must be the 32-byte Ed25519 public key as 64 hexadecimal digits, not '${key}'")
    endif()
    twv_update_key_without_sign("${key}" without_sign)
    twv_small_order_keys(small_order)
    list(FIND small_order "${without_sign}" found)
    if(NOT found EQUAL -1)
        message(FATAL_ERROR "TWV_UPDATE_PUBLIC_KEY must be the maker's Ed25519 public key, under which update lists can verify, not the point of small order '${key}'")
    endif()
endfunction()

# Writes the keys of small order to <path> as the C++ table update/Ed25519.cpp compiles in; the file
# is rewritten only when its text changes, so an unchanged table rebuilds nothing.
function(twv_write_small_order_header path)
    twv_small_order_keys(keys)
    list(LENGTH keys key_count)
    set(rows "")
    foreach(key ${keys})
        string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1, " bytes "${key}")
        string(REGEX REPLACE ", $" "" bytes "${bytes}")
        string(APPEND rows "    {{ ${bytes} }},\n")
    endforeach()
    file(CONFIGURE OUTPUT "${path}" @ONLY CONTENT [=[
// Made by the build (cmake/UpdateKey.cmake) from update/SmallOrderKeys.txt: edit that file.
#pragma once

#include "update/Ed25519.h"

#include <array>

namespace ostrel::update
{
// The Ed25519 public keys of small order, the sign bit clear.
inline constexpr std::array<std::array<unsigned char, kEd25519PublicKeyBytes>, @key_count@> kSmallOrderKeys {{
@rows@}};
} // namespace ostrel::update
]=])
endfunction()
