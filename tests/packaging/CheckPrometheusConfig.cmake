# An example Prometheus configuration as Prometheus reads it once installed: copied with the
# rule files into a folder of its own (the file names it holds are relative to it), with a token
# file for each credentials_file it names, and checked by `promtool check config`, which also
# checks the rule files. Besides, what the kind of configuration must hold:
#   site     external_labels with a site, a bearer token read from a file
#   central  federation of the vovaze series, up and scrape durations with the sites' labels
#            kept, the rules, Alertmanager
#   single   the rules and Alertmanager
# and none carries a token in a URL or in the file itself.
#
# cmake -DPROMTOOL=<promtool> -DCONFIG=<prometheus.yml> -DKIND=site|central|single
#       -DRULES=<rule files> -DWORK_DIR=<scratch folder> -P CheckPrometheusConfig.cmake
cmake_minimum_required(VERSION 3.21)

include(${CMAKE_CURRENT_LIST_DIR}/../support/RequireProgram.cmake)

file(READ "${CONFIG}" text)
# Comments say how to turn things on; the checks read what is in force.
string(REGEX REPLACE "(^|\n) *#[^\n]*" "\\1" text "${text}")
set(problems "")
# A function, not a macro: a macro would expand the escapes in the pattern once more.
function(require pattern what)
    if(NOT text MATCHES "${pattern}")
        set(problems "${problems}\n${CONFIG}: ${what}" PARENT_SCOPE)
    endif()
endfunction()

if(text MATCHES "[?&](token|access_token|auth|bearer)=")
    string(APPEND problems "\n${CONFIG}: a token in a URL")
endif()
if(text MATCHES "\n *credentials: " OR text MATCHES "\n *bearer_token: ")
    string(APPEND problems "\n${CONFIG}: a token in the configuration instead of a file")
endif()
if(KIND STREQUAL "site")
    require("\n  external_labels:\n    site: [^\n]+" "no external_labels with a site")
    require("\n +authorization:\n +type: Bearer\n +credentials_file: [^\n]+"
            "no bearer token read from a file")
    require("job_name: vovaze\n" "no job \"vovaze\", which the rules look for")
elseif(KIND STREQUAL "central")
    require("\n +honor_labels: true\n" "the sites' labels are not kept (honor_labels)")
    require("\n +metrics_path: /federate\n" "no federation (metrics_path: /federate)")
    require("\n +match\\[\\]:\n( +- [^\n]+\n)* +- '{__name__=~\"vovaze_\\.\\*\"}'\n"
            "match[] lacks {__name__=~\"vovaze_.*\"}")
    require("\n +match\\[\\]:\n( +- [^\n]+\n)* +- 'up{job=\"vovaze\"}'\n"
            "match[] lacks up{job=\"vovaze\"}")
    # The dashboard's recorder health.
    require("\n +match\\[\\]:\n( +- [^\n]+\n)* +- 'scrape_duration_seconds{job=\"vovaze\"}'\n"
            "match[] lacks scrape_duration_seconds{job=\"vovaze\"}")
endif()
if(KIND STREQUAL "central" OR KIND STREQUAL "single")
    require("\nrule_files:\n  - vovaze-recorder\\.rules\\.yml\n" "does not load the alerting rules")
    require("\n  - vovaze-recorder\\.recording\\.yml\n" "does not load the recording rules")
    require("\nalerting:\n  alertmanagers:\n" "sends alerts to no Alertmanager")
endif()

vovaze_require_program("${PROMTOOL}" promtool prometheus)

get_filename_component(name "${CONFIG}" NAME)
set(folder "${WORK_DIR}/${name}.check")
file(REMOVE_RECURSE "${folder}")
file(MAKE_DIRECTORY "${folder}")
file(COPY "${CONFIG}" ${RULES} DESTINATION "${folder}")
string(REGEX MATCHALL "credentials_file: [^\n]+" files "${text}")
foreach(entry ${files})
    string(REGEX REPLACE "credentials_file: *" "" token_file "${entry}")
    if(IS_ABSOLUTE "${token_file}")
        string(APPEND problems "\n${CONFIG}: ${token_file} is not beside the configuration")
    else()
        file(WRITE "${folder}/${token_file}" "example-token\n")
    endif()
endforeach()
execute_process(COMMAND "${PROMTOOL}" check config "${folder}/${name}"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
    string(APPEND problems "\npromtool check config (${result}):\n${output}")
endif()
file(REMOVE_RECURSE "${folder}")
if(problems)
    message(FATAL_ERROR "${problems}")
endif()
message(STATUS "${name}: a ${KIND} configuration promtool accepts")
