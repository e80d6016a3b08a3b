# Sets a man page as plain text with Windows line ends, for a system without man:
#   cmake -DGROFF=<groff> -DINPUT=<page.1> -DOUTPUT=<page.txt> -P render_manual.cmake
# ASCII shows the same in Notepad and in a console of any code page; -P-c -P-b -P-u leave out
# the overstruck bold and underlining a terminal pager would read.
execute_process(
    COMMAND ${GROFF} -man -Tascii -P-c -P-b -P-u -rLL=78n ${INPUT}
    OUTPUT_VARIABLE text
    ERROR_VARIABLE errors
    RESULT_VARIABLE result)
if(NOT result EQUAL 0 OR errors)
    message(FATAL_ERROR "groff failed on ${INPUT}:\n${errors}")
endif()
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${OUTPUT} "${text}")
