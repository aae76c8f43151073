# For the scripts that read what a tool writes (cmake -P): strkit_tool_output(OUT TOOL ARG...) puts
# TOOL's standard output with ARGs into OUT, and fails naming the command and its error if it fails.
function(strkit_tool_output out tool)
    execute_process(COMMAND "${tool}" ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE error)
    if(NOT status EQUAL 0)
        string(STRIP "${error}" error)
        list(JOIN ARGN " " arguments)
        message(FATAL_ERROR "${tool} ${arguments} failed (${status}): ${error}")
    endif()
    set(${out} "${output}" PARENT_SCOPE)
endfunction()
