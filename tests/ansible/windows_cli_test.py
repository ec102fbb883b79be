#!/usr/bin/python3
# What a Windows PC's playbook does, with vorlanth-cli.exe under Wine next to
# modsim: the command lines the collection's filters build for the .exe, and
# the same judgement of what it writes (CR LF, UTF-8 names) as the modules
# make; and the collection's port-held retries against the .exe. Runs inside
# the private loopback-only namespace cmake/wine-private-network.sh makes.
#
#   windows_cli_test.py COLLECTIONS_ROOT WINE_RUN PREFIX VORLANTH_CLI_EXE MODSIM

import os
import subprocess
import sys
import tempfile

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, here)
collections, wine_run, prefix, exe, modsim = sys.argv[1:6]
sys.path.insert(0, collections)

import subnet_hosts  # noqa: E402
from ansible_collections.vorlanth.clocks.plugins.filter import vorlanth as filters  # noqa: E402
from ansible_collections.vorlanth.clocks.plugins.module_utils import vorlanth_cli  # noqa: E402

PLAN = [{'id': '02:4D:53:00:00:01', 'name': '大厅', 'ip': '10.0.0.2'},
        {'id': '02:4D:53:00:00:02', 'ip': '10.0.0.1'}]

failures = []


def check(condition, what, *details):
    if not condition:
        failures.append('\n'.join((what,) + tuple(str(d) for d in details)))


def main():
    with open('/proc/net/dev') as dev:
        subnet_hosts.refuse_unless_loopback_only(dev.read(), 'the Wine test\'s namespace')
    work = tempfile.mkdtemp(prefix='vorlanth-wine-ansible-')
    log = os.path.join(work, 'modsim.log')
    site = subprocess.Popen([modsim, '--count', '2', '--log', log,
                             '--state', os.path.join(work, 'modsim.state')])
    holder = None
    try:
        subnet_hosts.wait_for(lambda: subnet_hosts.read_or_empty(log).startswith('ready '),
                              'modsim')

        def run_command(argv, environ_update=None):
            run = subprocess.run([wine_run, prefix] + argv, cwd=work, capture_output=True,
                                 env=dict(os.environ, **(environ_update or {})))
            return run.returncode, run.stdout.decode('utf-8'), run.stderr.decode('utf-8')

        def configures():
            return [line for line in subnet_hosts.read_or_empty(log).splitlines()
                    if line.startswith('request ') and 'cmd=0x01' in line.split()]

        rc, out, err = vorlanth_cli.run_cli(run_command, filters.vorlanth_search_argv(exe), 0, 0)
        names = [m['name'] for m in filters.vorlanth_modules(out)] if rc == 0 else []
        check(names == ['子钟1', '子钟2'], 'the search lists both modules', rc, out, err)

        with open(os.path.join(work, 'plan.csv'), 'w', encoding='utf-8', newline='') as plan:
            plan.write(filters.vorlanth_plan_csv(PLAN))
        outcomes = []
        for dry_run in (True, False, False):
            rc, out, err = vorlanth_cli.run_cli(
                run_command, filters.vorlanth_apply_argv(exe, 'plan.csv', dry_run=dry_run), 0, 0)
            judged = filters.vorlanth_apply(out, err, dry_run)
            check(rc == 0 and judged['msg'] == '', 'apply succeeds', rc, out, err)
            outcomes.append(([m['outcome'] for m in judged['modules']], judged['changed']))
            if dry_run:
                check(not configures(), 'the dry run sends no configure request')
        check(outcomes == [(['would change'] * 2, True), (['changed'] * 2, True),
                           (['unchanged'] * 2, False)],
              'dry run, run and run again come out as planned', outcomes)

        holder = subprocess.Popen([sys.executable, '-c', subnet_hosts.HOLD_PORT, '60000'],
                                  stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        check(holder.stdout.readline().strip() == 'held', 'the port is held')
        try:
            vorlanth_cli.run_cli(run_command, filters.vorlanth_search_argv(exe), 1, 0)
            check(False, 'a held port fails the search')
        except vorlanth_cli.CliError as error:
            check('tried 2 times' in str(error), 'the .exe\'s held port is tried again', error)
    finally:
        for process in (holder, site):
            if process is not None:
                process.terminate()
                process.wait()
    for failure in failures:
        print('FAILED: ' + failure)
    if not failures:
        subprocess.run(['rm', '-rf', work], check=False)
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
