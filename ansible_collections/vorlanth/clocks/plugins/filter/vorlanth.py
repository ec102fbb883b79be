# -*- coding: utf-8 -*-
# The collection's reading of vorlanth-cli's outputs, as filters on the
# controller: for hosts the modules cannot run on (Windows PCs, where a
# playbook runs vorlanth-cli.exe with ansible.windows.win_command), the same
# judgement of a report as clock_plan's, and the same command lines:
#   plan | vorlanth.clocks.vorlanth_plan_csv     a plan file's text from a list
#     of dicts, as clock_plan's modules
#   cli | vorlanth.clocks.vorlanth_search_argv(expect=N)
#   cli | vorlanth.clocks.vorlanth_apply_argv(plan, dry_run=ansible_check_mode)
#     (its report to standard output)
#   stdout | vorlanth.clocks.vorlanth_modules    the search's modules
#   stdout | vorlanth.clocks.vorlanth_findings   the check's problems
#   stdout | vorlanth.clocks.vorlanth_apply(stderr, dry_run=...)
#     the report judged as clock_plan judges it: changed, changed_modules,
#     failures (id, outcome, reason), modules and msg ('' when none failed)

from __future__ import absolute_import, division, print_function

__metaclass__ = type

from ansible.errors import AnsibleFilterError
from ansible_collections.vorlanth.clocks.plugins.module_utils.vorlanth_cli import (
    CliError, apply_command, failure_message, judge_report, parse_json_list, plan_text,
    read_report, search_command)

# apply's report to standard output, where win_command reads it.
REPORT_TO_STDOUT = '-'


def vorlanth_plan_csv(entries):
    try:
        return plan_text(entries)
    except CliError as error:
        raise AnsibleFilterError(str(error))


def vorlanth_search_argv(cli, expect=None, subnet=None, name=None):
    return search_command(cli, expect, subnet, name)


def vorlanth_apply_argv(cli, plan=None, retry=None, dry_run=False, subnet=None, name=None):
    try:
        return apply_command(cli, REPORT_TO_STDOUT, plan_path=plan, retry_path=retry,
                             dry_run=dry_run, subnet=subnet, name=name)
    except CliError as error:
        raise AnsibleFilterError(str(error))


def vorlanth_modules(stdout):
    try:
        return parse_json_list(stdout, 'the search')
    except CliError as error:
        raise AnsibleFilterError(str(error))


def vorlanth_findings(stdout):
    try:
        return parse_json_list(stdout, 'the check')
    except CliError as error:
        raise AnsibleFilterError(str(error))


def vorlanth_apply(report_text, stderr='', dry_run=False):
    try:
        rows = read_report(report_text)
    except CliError as error:
        raise AnsibleFilterError(str(error))
    changed, failures, modules = judge_report(rows, stderr, dry_run)
    return dict(changed=bool(changed), changed_modules=changed, failures=failures,
                modules=modules, msg=failure_message(failures) if failures else '')


class FilterModule(object):
    def filters(self):
        return {
            'vorlanth_plan_csv': vorlanth_plan_csv,
            'vorlanth_search_argv': vorlanth_search_argv,
            'vorlanth_apply_argv': vorlanth_apply_argv,
            'vorlanth_modules': vorlanth_modules,
            'vorlanth_findings': vorlanth_findings,
            'vorlanth_apply': vorlanth_apply,
        }
