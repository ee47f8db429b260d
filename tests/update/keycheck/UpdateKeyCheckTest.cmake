# The configuration's check of TWV_UPDATE_PUBLIC_KEY (cmake/UpdateKey.cmake) on a table of keys.
# A refused key ends the script that checks it, so each key is checked by a cmake -P of its own,
# this script again with TWV_KEY set; no project is configured.
#
#   cmake -P tests/update/keycheck/UpdateKeyCheckTest.cmake

cmake_minimum_required(VERSION 3.22)

get_filename_component(root "${CMAKE_CURRENT_LIST_DIR}/../../.." ABSOLUTE)

if(DEFINED TWV_KEY)
    include(${root}/cmake/UpdateKey.cmake)
    twv_check_update_public_key("${TWV_KEY}")
    return()
endif()

# What the check must do with each key: take it, refuse it as a key of small order, or refuse it
# as no key at all. The keys of small order are written out here, not read from the table the
# check reads, so a wrong or missing row of that table shows.
set(rows
    # y = 0, the two points of order 4, without and with the sign bit
    "small-order 0000000000000000000000000000000000000000000000000000000000000000"
    "small-order 0000000000000000000000000000000000000000000000000000000000000080"
    # the identity
    "small-order 0100000000000000000000000000000000000000000000000000000000000000"
    "small-order 0100000000000000000000000000000000000000000000000000000000000080"
    # the points of order 8
    "small-order 26e8958fc2b227b045c3f489f2ef98f0d5dfac05d3c63339b13802886d53fc05"
    "small-order 26e8958fc2b227b045c3f489f2ef98f0d5dfac05d3c63339b13802886d53fc85"
    "small-order c7176a703d4dd84fba3c0b760d10670f2a2053fa2c39ccc64ec7fd7792ac037a"
    "small-order c7176a703d4dd84fba3c0b760d10670f2a2053fa2c39ccc64ec7fd7792ac03fa"
    # y = p - 1, the point of order 2
    "small-order ecffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f"
    "small-order ecffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff"
    # y = p and y = p + 1, non-canonical encodings of y = 0 and of the identity
    "small-order edffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f"
    "small-order edffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff"
    "small-order eeffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f"
    "small-order eeffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff"
    # upper-case digits, with and without the sign bit
    "small-order C7176A703D4DD84FBA3C0B760D10670F2A2053FA2C39CCC64EC7FD7792AC03FA"
    "small-order 26E8958FC2B227B045C3F489F2EF98F0D5DFAC05D3C63339B13802886D53FC05"
    "small-order EEFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF"
    # the public keys of RFC 8032's first two test vectors, in either case
    "accepted    d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a"
    "accepted    3D4017C3E843895A92B70AA74D1B7EBC9C982CCF2EC4968CC0CD55F12AF4660C"
    # only the top bit of the last byte is the sign: with the bit below it set, this is no identity
    "accepted    0100000000000000000000000000000000000000000000000000000000000040"
    # no key at all: a digit short, and a letter that is no hexadecimal digit
    "malformed   010000000000000000000000000000000000000000000000000000000000000"
    "malformed   g100000000000000000000000000000000000000000000000000000000000000"
)

set(expected_message_small_order "not the point of small order")
set(expected_message_malformed "as 64 hexadecimal digits")

set(failures 0)
foreach(row ${rows})
    string(REGEX MATCH "^([a-z-]+) +([^ ]+)$" matched "${row}")
    set(expected "${CMAKE_MATCH_1}")
    set(key "${CMAKE_MATCH_2}")
    execute_process(COMMAND ${CMAKE_COMMAND} -DTWV_KEY=${key} -P ${CMAKE_CURRENT_LIST_FILE}
        RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    string(REPLACE "\n" " " output "${output}")
    string(REGEX REPLACE " +" " " output "${output}")
    set(fault "")
    if(expected STREQUAL "accepted")
        if(NOT result EQUAL 0)
            set(fault "refused: ${output}")
        endif()
    else()
        string(REPLACE "-" "_" kind "${expected}")
        set(message "${expected_message_${kind}}")
        if(result EQUAL 0)
            set(fault "accepted")
        elseif(NOT output MATCHES "TWV_UPDATE_PUBLIC_KEY" OR NOT output MATCHES "${message}"
               OR NOT output MATCHES "not[^']*'${key}'")
            set(fault "refused without the message ('${message}' ... not '${key}'): ${output}")
        endif()
    endif()
    if(fault)
        message(SEND_ERROR "${key} (expected ${expected}): ${fault}")
        math(EXPR failures "${failures} + 1")
    endif()
endforeach()

list(LENGTH rows row_count)
math(EXPR passed "${row_count} - ${failures}")
message(STATUS "${passed} passed, ${failures} failed")
