# Registers the tests of a GoogleTest program with CTest. Its tests whose suite name starts with
# "Unprivileged" need a user without the privilege to ignore file modes and skip themselves
# otherwise; away from Windows they run as one test of their own through
# testing/run_unprivileged.sh, which runs them as the user nobody when CTest runs as root, so they
# never go unrun.
function(kevo_discover_tests target)
    if(WIN32)
        gtest_discover_tests(${target})
        return()
    endif()
    gtest_discover_tests(${target} TEST_FILTER "-Unprivileged*")
    add_test(NAME ${target}.Unprivileged
        COMMAND bash ${PROJECT_SOURCE_DIR}/testing/run_unprivileged.sh
            $<TARGET_FILE:${target}> "Unprivileged*")
endfunction()
