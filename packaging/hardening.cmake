# Builds with the hardening a Debian package is expected to have: checked
# string and memory functions, stack protection, and a relocation table that
# is read-only once the program has started. Qt already makes the code
# position-independent and Debian's toolchain links it as PIE.
#
# The sanitizer build leaves this out: its own checks replace these, and
# the fortified functions would hide overflows from AddressSanitizer.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" OR CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    if(NOT CMAKE_CXX_FLAGS MATCHES "-fsanitize")
        # The checked functions need the optimiser, so Debug builds go without.
        add_compile_options(
            "$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>"
            -fstack-protector-strong)
    endif()
    add_link_options(LINKER:-z,relro LINKER:-z,now)
endif()
