// A static server for the built page, bound to 127.0.0.1 only: serves one folder and prints its
// address. Usage: node serve.mjs FOLDER [PORT]   (port 0, the default, takes any free one)
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { extname, join, normalize, resolve, sep } from 'node:path';

const Types = new Map([
    ['.html', 'text/html; charset=utf-8'],
    ['.js', 'text/javascript; charset=utf-8'],
    ['.mjs', 'text/javascript; charset=utf-8'],
    // instantiateStreaming takes only this type.
    ['.wasm', 'application/wasm'],
    ['.css', 'text/css; charset=utf-8'],
    ['.png', 'image/png'],
    ['.webmanifest', 'application/manifest+json'],
    ['.led', 'text/plain; charset=x-user-defined'],
    ['.txt', 'text/plain; charset=utf-8'],
]);

// Serves root on 127.0.0.1:port, and the bodies of extra (a Map from path to bytes) besides;
// resolves to { server, url } once it listens. Options: requests, an array that gets the path of
// every request; headers, sent with every answer besides the type.
export function serve(root, port = 0, extra = new Map(), { requests = null, headers = {} } = {}) {
    const base = resolve(root);
    const server = createServer(async (request, response) => {
        const path = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
        requests?.push(path);
        for (const [name, value] of Object.entries(headers)) response.setHeader(name, value);
        if (extra.has(path)) {
            response.writeHead(200, { 'Content-Type': Types.get(extname(path)) ?? 'application/octet-stream' });
            response.end(extra.get(path));
            return;
        }
        const file = normalize(join(base, path.endsWith('/') ? `${path}index.html` : path));
        if (file !== base && !file.startsWith(base + sep)) {
            response.writeHead(403).end();
            return;
        }
        try {
            const body = await readFile(file);
            response.writeHead(200, {
                'Content-Type': Types.get(extname(file)) ?? 'application/octet-stream',
                'Cache-Control': 'no-store',
            });
            response.end(body);
        } catch {
            response.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
        }
    });
    return new Promise((done, fail) => {
        server.once('error', fail);
        server.listen(port, '127.0.0.1', () => {
            done({ server, url: `http://127.0.0.1:${server.address().port}/` });
        });
    });
}

if (import.meta.url === `file://${process.argv[1]}`) {
    const [root, port] = process.argv.slice(2);
    if (!root) {
        console.error('usage: node serve.mjs FOLDER [PORT]');
        process.exit(2);
    }
    const { url } = await serve(root, Number(port ?? 0));
    console.log(url);
}
