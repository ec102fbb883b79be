#!/usr/bin/python3
# The collection's modules and filters with run_command mocked: the command
# lines they build (vorlanth-cli and a Windows PC's vorlanth-cli.exe alike),
# the port-held retries, and how a report, the search's and the check's JSON
# are read and judged.
#
#   collection_unit_test.py COLLECTIONS_ROOT

import contextlib
import json
import sys
import unittest
from unittest import mock

sys.path.insert(0, sys.argv.pop(1))

from ansible.module_utils import basic  # noqa: E402
from ansible.module_utils.common.text.converters import to_bytes  # noqa: E402
from ansible_collections.vorlanth.clocks.plugins.filter import vorlanth as filters  # noqa: E402
from ansible_collections.vorlanth.clocks.plugins.module_utils import vorlanth_cli  # noqa: E402
from ansible_collections.vorlanth.clocks.plugins.modules import (  # noqa: E402
    clock_check, clock_info, clock_plan)

WINDOWS_CLI = 'C:\\Program Files\\Vorlanth\\vorlanth-cli.exe'
HEADER = ('id,outcome,' + ','.join(f + '_planned' for f in vorlanth_cli.SETTING_FIELDS) + ',' +
          ','.join(f + '_before' for f in vorlanth_cli.SETTING_FIELDS) + ',' +
          ','.join(f + '_after' for f in vorlanth_cli.SETTING_FIELDS))
PORT_HELD = (3, '', 'vorlanth-cli: another copy of the window or of vorlanth-cli holds UDP '
                    'port 60000\n')


def report_row(module_id, outcome, name_before='子钟1', name_after='大厅'):
    return ','.join([module_id, outcome, name_after, '', '', '', '', '',
                     name_before, '10.0.0.1', '255.255.0.0', '10.0.0.254', '10.0.0.69', '6000',
                     name_after, '10.0.0.1', '255.255.0.0', '10.0.0.254', '10.0.0.69', '6000'])


def report_file(*rows):
    """A report as vorlanth-cli writes it to a file: byte-order mark, CR LF."""
    return '\ufeff' + '\r\n'.join((HEADER,) + rows) + '\r\n'


class Finished(Exception):
    def __init__(self, failed, result):
        super().__init__(result.get('msg', ''))
        self.failed = failed
        self.result = result


class FakeCli:
    """run_command's stand-in: answers each call in turn, writing a report
    where apply was told to."""

    def __init__(self, *answers):
        self.answers = list(answers)
        self.calls = []

    def __call__(self, argv, environ_update=None, **_):
        self.calls.append((list(argv), environ_update))
        rc, out, err, report = (self.answers.pop(0) + (None,))[:4]
        if report is not None:
            with open(argv[argv.index('--report') + 1], 'w', encoding='utf-8',
                      newline='') as target:
                target.write(report)
        return rc, out, err


def run_module(module, args, cli, check_mode=False, diff=False):
    """Runs a module's main() with args; returns Finished (failed, result)."""
    arguments = dict(args, _ansible_check_mode=check_mode, _ansible_diff=diff)
    with contextlib.ExitStack() as stack:
        stack.enter_context(mock.patch.object(
            basic, '_ANSIBLE_ARGS', to_bytes(json.dumps({'ANSIBLE_MODULE_ARGS': arguments}))))
        stack.enter_context(mock.patch.object(basic.AnsibleModule, 'run_command', cli))
        stack.enter_context(mock.patch.object(
            basic.AnsibleModule, 'exit_json',
            lambda self, **result: (_ for _ in ()).throw(Finished(False, result))))
        stack.enter_context(mock.patch.object(
            basic.AnsibleModule, 'fail_json',
            lambda self, **result: (_ for _ in ()).throw(Finished(True, result))))
        stack.enter_context(mock.patch('time.sleep'))
        try:
            module.main()
        except Finished as finished:
            return finished
    raise AssertionError('the module neither exited nor failed')


class CommandLines(unittest.TestCase):
    def test_each_command_line(self):
        cases = [
            ('search', vorlanth_cli.search_command('vorlanth-cli', 3, '10.1.0.0/16', '大厅*'),
             ['vorlanth-cli', 'search', '--format', 'json', '--expect', '3',
              '--subnet', '10.1.0.0/16', '--name', '大厅*']),
            ('search on Windows', filters.vorlanth_search_argv(WINDOWS_CLI),
             [WINDOWS_CLI, 'search', '--format', 'json']),
            ('check with a plan', vorlanth_cli.check_command('vorlanth-cli', 'plan.csv'),
             ['vorlanth-cli', 'check', 'plan.csv', '--format', 'json']),
            ('apply, dry run', vorlanth_cli.apply_command('vorlanth-cli', 'r.csv', 'p.csv',
                                                          dry_run=True, jobs=4),
             ['vorlanth-cli', 'apply', 'p.csv', '--report', 'r.csv', '--dry-run',
              '--jobs', '4']),
            ('apply --retry', vorlanth_cli.apply_command('vorlanth-cli', 'r2.csv',
                                                         retry_path='r.csv'),
             ['vorlanth-cli', 'apply', '--retry', 'r.csv', '--report', 'r2.csv']),
            ('apply on Windows', filters.vorlanth_apply_argv(WINDOWS_CLI, 'C:\\plan.csv',
                                                             dry_run=True),
             [WINDOWS_CLI, 'apply', 'C:\\plan.csv', '--report', '-', '--dry-run']),
        ]
        for name, argv, expected in cases:
            with self.subTest(name):
                self.assertEqual(argv, expected)

    def test_apply_takes_a_plan_or_a_report_to_retry(self):
        for plan, retry in ((None, None), ('p.csv', 'r.csv')):
            with self.subTest(plan=plan, retry=retry):
                with self.assertRaises(vorlanth_cli.CliError):
                    vorlanth_cli.apply_command('vorlanth-cli', 'r2.csv', plan, retry)


class PortHeld(unittest.TestCase):
    def test_retries_the_stated_number_of_times_then_says_so(self):
        cli = FakeCli(PORT_HELD, PORT_HELD, PORT_HELD)
        sleep = mock.Mock()
        with self.assertRaisesRegex(vorlanth_cli.CliError, 'port 60000 is held.*tried 3 times'):
            vorlanth_cli.run_cli(cli, ['vorlanth-cli', 'search'], 2, 0.5, sleep)
        self.assertEqual(len(cli.calls), 3)
        self.assertEqual(sleep.call_args_list, [mock.call(0.5)] * 2)

    def test_goes_on_once_the_port_is_free(self):
        cli = FakeCli(PORT_HELD, (0, '[]', ''))
        self.assertEqual(vorlanth_cli.run_cli(cli, ['x'], 3, 0, mock.Mock()), (0, '[]', ''))
        self.assertEqual(len(cli.calls), 2)

    def test_another_socket_error_is_not_run_again(self):
        cli = FakeCli((3, '', 'vorlanth-cli: socket error: Network is unreachable\n'))
        self.assertEqual(vorlanth_cli.run_cli(cli, ['x'], 3, 0, mock.Mock())[0], 3)
        self.assertEqual(len(cli.calls), 1)

    def test_the_module_fails_saying_so(self):
        finished = run_module(clock_info, {'cli': WINDOWS_CLI, 'port_retries': 1},
                              FakeCli(PORT_HELD, PORT_HELD))
        self.assertTrue(finished.failed)
        self.assertIn('tried 2 times', finished.result['msg'])
        self.assertEqual(finished.result['cmd'][0], WINDOWS_CLI)


class Plans(unittest.TestCase):
    def test_plan_text_has_only_the_columns_set(self):
        text = vorlanth_cli.plan_text([
            {'id': '02:4D:53:00:00:01', 'name': '大厅, 东', 'interval': 600},
            {'mac': '06:4D:53:00:00:02', 'name': None}])
        self.assertEqual(text, 'id,mac,name,interval\n'
                               '02:4D:53:00:00:01,,"大厅, 东",600\n'
                               ',06:4D:53:00:00:02,,\n')

    def test_bad_plans_are_refused(self):
        cases = [('empty', []), ('no module named', [{'ip': '10.0.0.2'}]),
                 ('unknown key', [{'id': '02:4D:53:00:00:01', 'adress': '10.0.0.2'}])]
        for name, entries in cases:
            with self.subTest(name):
                with self.assertRaises(vorlanth_cli.CliError):
                    vorlanth_cli.plan_text(entries)


class Judging(unittest.TestCase):
    def test_every_outcome_but_changed_and_unchanged_fails(self):
        # (outcome, dry run, changed, failed); "sent, not confirmed" stands
        # for any word a later vorlanth-cli may add.
        cases = [('changed', False, True, False), ('unchanged', False, False, False),
                 ('would change', True, True, False), ('unchanged', True, False, False),
                 ('would change', False, False, True), ('not found', False, False, True),
                 ('timeout', False, False, True), ('sent, not confirmed', False, False, True),
                 ('', False, False, True)]
        for outcome, dry_run, changed, failed in cases:
            with self.subTest(outcome=outcome, dry_run=dry_run):
                rows = vorlanth_cli.read_report(report_file(
                    report_row('02:4D:53:00:00:01', '"%s"' % outcome)))
                got = vorlanth_cli.judge_report(rows, '', dry_run)
                self.assertEqual((bool(got[0]), bool(got[1])), (changed, failed))

    def test_a_failure_carries_the_cli_line_about_its_module(self):
        stderr = ('02:4D:53:00:00:02: changed: ip 10.0.0.2 -> 10.0.0.1\n'
                  '02:4D:53:00:00:01: timeout: no answer in 2.2 s\n'
                  'changed 1, unchanged 0, failed 1\n')
        rows = vorlanth_cli.read_report(report_file(report_row('02:4D:53:00:00:01', 'timeout'),
                                                    report_row('02:4D:53:00:00:02', 'changed')))
        _, failures, _ = vorlanth_cli.judge_report(rows, stderr, False)
        self.assertEqual(failures, [{'id': '02:4D:53:00:00:01', 'outcome': 'timeout',
                                     'reason': 'timeout: no answer in 2.2 s'}])

    def test_a_report_that_is_no_report_is_refused(self):
        with self.assertRaises(vorlanth_cli.CliError):
            vorlanth_cli.read_report('id,name\n02:4D:53:00:00:01,x\n')

    def test_windows_outputs_through_the_filters(self):
        # win_command's stdout of `apply ... --report -` on Windows: CR LF.
        report = report_file(report_row('02:4D:53:00:00:01', 'changed'),
                             report_row('02:4D:53:00:00:02', 'not found', '', ''))[1:]
        judged = filters.vorlanth_apply(report, '02:4D:53:00:00:02: not found\r\n')
        self.assertTrue(judged['changed'])
        self.assertEqual(judged['failures'], [{'id': '02:4D:53:00:00:02',
                                               'outcome': 'not found',
                                               'reason': 'not found'}])
        self.assertIn('02:4D:53:00:00:02: not found', judged['msg'])
        self.assertEqual(filters.vorlanth_modules('[{"id": "02:4D:53:00:00:01"}]\r\n'),
                         [{'id': '02:4D:53:00:00:01'}])


class PlanModule(unittest.TestCase):
    PLAN = {'cli': WINDOWS_CLI, 'modules': [{'id': '02:4D:53:00:00:01', 'name': '大厅'}]}

    def test_check_mode_is_the_dry_run_with_a_readable_diff(self):
        cli = FakeCli((0, '', '', report_file(report_row('02:4D:53:00:00:01', 'would change'))))
        finished = run_module(clock_plan, self.PLAN, cli, check_mode=True, diff=True)
        self.assertFalse(finished.failed, finished.result.get('msg'))
        argv, environment = cli.calls[0]
        self.assertEqual(argv[:2], [WINDOWS_CLI, 'apply'])
        self.assertIn('--dry-run', argv)
        self.assertEqual(environment['LC_ALL'], 'C.UTF-8')
        self.assertTrue(finished.result['changed'])
        diff, = finished.result['diff']
        self.assertIn('name: 子钟1\n', diff['before'])
        self.assertIn('name: 大厅\n', diff['after'])

    def test_a_dry_run_leaves_the_kept_report_alone(self):
        cli = FakeCli((0, '', '', report_file(report_row('02:4D:53:00:00:01', 'would change'))))
        finished = run_module(clock_plan, dict(self.PLAN, report='/var/tmp/kept.csv'), cli,
                              check_mode=True)
        argv = cli.calls[0][0]
        self.assertNotEqual(argv[argv.index('--report') + 1], '/var/tmp/kept.csv')
        self.assertNotIn('report', finished.result)

    def test_only_modules_that_changed_count(self):
        report = report_file(report_row('02:4D:53:00:00:01', 'unchanged', '大厅', '大厅'))
        finished = run_module(clock_plan, self.PLAN, FakeCli((0, '', '', report)), diff=True)
        self.assertEqual((finished.failed, finished.result['changed'], finished.result['diff']),
                         (False, False, []))

    def test_a_failed_module_fails_the_task_naming_it(self):
        report = report_file(report_row('02:4D:53:00:00:01', 'reply differs'))
        stderr = '02:4D:53:00:00:01: reply differs: name 大厅 planned, 子钟1 replied\n'
        finished = run_module(clock_plan, self.PLAN, FakeCli((1, '', stderr, report)))
        self.assertTrue(finished.failed)
        self.assertIn('02:4D:53:00:00:01: reply differs (reply differs: name 大厅 planned',
                      finished.result['msg'])

    def test_a_refused_plan_fails_with_what_the_cli_said(self):
        stderr = 'plan.csv:2: 10.0.0.2 for module 02:4D:53:00:00:01 is the address of another\n'
        finished = run_module(clock_plan, self.PLAN, FakeCli((2, '', stderr)))
        self.assertTrue(finished.failed)
        self.assertIn('is the address of another', finished.result['msg'])

    def test_a_retry_with_nothing_left_is_ok(self):
        finished = run_module(clock_plan, {'retry': '/nonexistent/report.csv'},
                              FakeCli((0, '', 'report.csv: nothing to run again\n')))
        self.assertEqual((finished.failed, finished.result['changed'],
                          finished.result['modules']), (False, False, []))


class CheckModule(unittest.TestCase):
    FINDING = json.dumps([{'severity': 'warning', 'problem': 'shared-ip', 'line': '',
                           'id': '02:4D:53:00:00:02', 'text': '10.0.0.1 is shared'}])

    def test_a_problem_fails_unless_only_reported(self):
        for report_only, failed in ((False, True), (True, False)):
            with self.subTest(report_only=report_only):
                finished = run_module(clock_check, {'report_only': report_only},
                                      FakeCli((1, self.FINDING, '')))
                self.assertEqual(finished.failed, failed)
                self.assertEqual(len(finished.result['findings']), 1)

    def test_output_that_is_no_json_fails(self):
        finished = run_module(clock_check, {}, FakeCli((0, 'no problem found', '')))
        self.assertTrue(finished.failed)
        self.assertIn('no JSON', finished.result['msg'])


if __name__ == '__main__':
    unittest.main()
